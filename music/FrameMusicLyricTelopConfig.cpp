/*
 * Shows the telop document's first text style and first row setting in two property grids, stacked
 * in a vertical splitter. ShowConfig remembers the document, rebuilds both grids' rows and fills
 * in missing defaults before handing the two items to the grids. Edits in either grid come back
 * through the OnChange handlers; a style edit first resets the document's lyric bitmap, then
 * OnConfigChange is raised. The destructor unhooks both handlers before deleting the grids.
 */
#include "music/FrameMusicLyricTelopConfig.h"

#include "controls/FillLayout.h"
#include "controls/ListViewEditPlugin.h"
#include "music/FrameMusicLyricTelopListPage.h"
#include "music/render/MusicLyricTelop.h"
#include "platform/DebugOutput.h"

#include <QFontDatabase>

TFrameMusicLyricTelopConfig::TFrameMusicLyricTelopConfig(QWidget* AOwner) : QFrame(AOwner)
{
    QVBoxLayout* layout = FillLayout(this);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(6);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    PanelStyle = new QWidget(Splitter1);
    PanelStyle->setObjectName(QStringLiteral("PanelStyle"));
    FPaneConfigStyle = new TConfigPanel(PanelStyle);
    QVBoxLayout* style = FillLayout(PanelStyle);
    style->addWidget(FPaneConfigStyle);
    style->addStretch(1);
    PanelRow = new QWidget(Splitter1);
    PanelRow->setObjectName(QStringLiteral("PanelRow"));
    FPaneConfigRow = new TConfigPanel(PanelRow);
    QVBoxLayout* row = FillLayout(PanelRow);
    row->addWidget(FPaneConfigRow);
    row->addStretch(1);
    Splitter1->addWidget(PanelStyle);
    Splitter1->addWidget(PanelRow);
    // The style pane keeps its height while the row pane takes any extra height the splitter
    // gains; they start at 96 and 184 pixels.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({96, 184});

    // Each grid's change runs inside platform::Guarded under its own label; the style grid goes
    // through StyleChange, the row grid straight to DoConfigChange.
    FPaneConfigStyle->OnChange = [this](QObject*) { platform::Guarded("telop style", [this] { StyleChange(); }); };
    FPaneConfigRow->OnChange = [this](QObject*) { platform::Guarded("telop row", [this] { DoConfigChange(); }); };
}

TFrameMusicLyricTelopConfig::~TFrameMusicLyricTelopConfig()
{
    // The handlers are cleared before the grids are deleted, so a change raised while they go away
    // no longer reaches this frame.
    FPaneConfigStyle->OnChange = nullptr;
    FPaneConfigRow->OnChange = nullptr;
    // The grids must not outlive the settings they show.
    delete FPaneConfigStyle;
    FPaneConfigStyle = nullptr;
    delete FPaneConfigRow;
    FPaneConfigRow = nullptr;
}

void TFrameMusicLyricTelopConfig::BuildRows()
{
    // Both grids are cleared and refilled on every call, so showing a document again never doubles
    // the rows.
    TListViewRTTI* style = FPaneConfigStyle->ListView();
    style->Clear();
    TListViewRowItem* font = style->AddCaption(QStringLiteral("FontName"), QStringLiteral("フォント名"),
                                               QStringLiteral("使用フォントを設定"), NameColor, GEditIdComboBoxStr);
    // The font list is emptied, then filled with every family QFontDatabase reports at this
    // moment.
    font->Strings().Clear();
    for (const QString& family : QFontDatabase::families())
        font->Strings().Add(family);
    style->AddCaption(QStringLiteral("ColorAfter"), QStringLiteral("文字色"), QStringLiteral("文字の色を設定"),
                      NameColor, GEditIdComboBoxColor);
    // This caption and hint are shared with the style sub-page, so both places label the wipe
    // colour the same way.
    style->AddCaption(QStringLiteral("ColorBefore"), QString::fromUtf8(WipeColorCaption),
                      QString::fromUtf8(WipeColorHint),
                      NameColor, GEditIdComboBoxColor);
    style->AddCaption(QStringLiteral("SizeLyric"), QStringLiteral("歌詞サイズ"), QString(), NameColor, GEditIdEdit2);
    style->AddCaption(QStringLiteral("SizeRubi"), QStringLiteral("ルビサイズ"), QString(), NameColor, GEditIdEdit2);

    TListViewRTTI* row = FPaneConfigRow->ListView();
    row->Clear();
    row->AddCaption(QStringLiteral("RowHeight"), QStringLiteral("行間"), QString(), NameColor, GEditIdEdit2);
    row->AddCaption(QStringLiteral("StartOffset"), QStringLiteral("事前表示時間"), QString(), NameColor, GEditIdEdit2);
    row->AddCaption(QStringLiteral("EndOffset"), QStringLiteral("事後待機時間"), QString(), NameColor, GEditIdEdit2);
}

void TFrameMusicLyricTelopConfig::ShowConfig(TMusicLyricTelop* LyricTelop)
{
    FLyricTelop = LyricTelop;
    BuildRows();
    // With no document, the grids still get their rows but show no item. FLyricTelop is then null,
    // so StyleChange skips the bitmap reset.
    if (!LyricTelop) {
        FPaneConfigStyle->ShowConfig(nullptr);
        FPaneConfigRow->ShowConfig(nullptr);
        return;
    }
    // The defaults are written into the document itself, so merely showing it can change what is
    // later saved.
    if (LyricTelop->Styles()->IsEmpty())
        LyricTelop->Styles()->AddNew();
    TMusicLyricTelopConfigStyle* style = LyricTelop->Styles()->GetStyles(0);
    // An empty font name is filled with this frame's own font family.
    if (style->FontName().isEmpty())
        style->SetFontName(font().family());
    if (LyricTelop->Rows()->IsEmpty())
        LyricTelop->Rows()->AddNew();
    FPaneConfigStyle->ShowConfig(style);
    FPaneConfigRow->ShowConfig(LyricTelop->Rows()->GetRows(0));
}

void TFrameMusicLyricTelopConfig::StyleChange()
{
    // A new font, colour or size changes every drawn character.
    if (FLyricTelop)
        FLyricTelop->ResetLyricBitmap();
    DoConfigChange();
}

void TFrameMusicLyricTelopConfig::DoConfigChange()
{
    // OnConfigChange is optional; without a handler, an edit changes only the item in the grid.
    if (OnConfigChange)
        OnConfigChange(this);
}
