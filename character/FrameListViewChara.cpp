#include "character/FrameListViewChara.h"

#include "controls/FileProblemNotice.h"
#include "controls/FillLayout.h"
#include "controls/GuideText.h"
#include "controls/OwedSaves.h"
#include "platform/DebugOutput.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "「A」「B」を削除しますか？" for the characters of Rows: the names of a few
// of them, so that the question stays short, and the count of the rest.
QString DeleteQuestion(const TCharaList& Charas, const QList<int>& Rows)
{
    constexpr int Named = 3;
    QStringList names;
    for (int i = 0; i < Rows.size() && i < Named; ++i)
        names << QStringLiteral("「%1」").arg(Charas.PSDs(Rows[i])->Name());
    QString what = names.join(QString());
    if (Rows.size() > Named)
        what += QStringLiteral("ほか%1件").arg(Rows.size() - Named);
    return what + QStringLiteral("を削除しますか？");
}

} // namespace

TFrameListViewChara::TFrameListViewChara(QWidget* AOwner) : QFrame(AOwner)
{
    resize(290, 480);
    auto* layout = FillLayout(this);

    const TToolBarActionPanel tool = AddToolBarActionPanel(layout, 89);
    PanelTool = tool.Panel;
    FFrameToolBar = tool.ToolBar;

    FListView = new TCharaPSDListView(this);
    FListView->SetThumbnailSize(TViewStyle::vsReport, 128, 128, true);
    FListView->SetReadOnly(true);
    FListView->SetMultiSelect(true);
    FListView->OnClick = [this](QObject*) { ListClick(); };
    FListView->OnStatus = [this](QObject*, const QString& Text) { ShowStatus(Text); };
    // The Delete key takes the chosen character off the list: the window
    // lets go of it and shows the one chosen after it (none after the last),
    // as after 削除.
    FListView->OnDelete = [this](QObject*) { ListDeleted(); };
    layout->addWidget(FListView, 1);
    GuideList = new TGuideText(FListView, QStringLiteral("PSDファイルをドロップするか、開くを押してください"),
                               [this] { return FListView->Items()->Count() == 0; });

    // The list's buttons follow its rows and its choice however they
    // change: a drop, an open, a delete (the button's or the Delete key's),
    // a move.
    const auto follow = [this] { UpdateButtons(); };
    QAbstractItemModel* rows = FListView->Items();
    connect(rows, &QAbstractItemModel::rowsInserted, this, follow);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(rows, &QAbstractItemModel::modelReset, this, follow);
    connect(FListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    connect(FListView->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    // A failure names a long path: the whole of it is shown.
    LabelStatus->setWordWrap(true);
    LabelStatus->hide();
    layout->addWidget(LabelStatus);
    // This status line is where the window shows that a save is owed.
    SetOwedSaveMark(this, [this](const QString& Mark) { ShowOwedMark(Mark); });

    DlgOpen = new TOpenDialog(this);
    DlgOpen->SetOptions(ofAllowMultiSelect);
    DlgOpen->SetFilter(OpenDialogFilter(QStringLiteral("PSDファイル (*.psd)")));
    FDialog = new TFormConfirmDialog(this);
}

TFrameListViewChara::~TFrameListViewChara()
{
    SetOwedSaveMark(this, nullptr);
    FListView->OnClick = nullptr;
    FListView->OnStatus = nullptr;
    FListView->OnDelete = nullptr;
}

void TFrameListViewChara::ShowList(TCharaList* Charas)
{
    FCharas = Charas;
    FListView->ShowList(Charas);
    ShowToolBar();
}

void TFrameListViewChara::ShowToolBar()
{
    FFrameToolBar->Clear();
    FFrameToolBar->Add(TToolBarActionKind::taOpen, [this] { OpenFiles(); });
    FDeleteButton = FFrameToolBar->Add(TToolBarActionKind::taDelete, [this] { DeleteSelected(); });
    FRefreshButton = FFrameToolBar->Add(TToolBarActionKind::taRefresh, [this] { FListView->Refresh(); });
    FFacePageButton = FFaceButton ? FFrameToolBar->Add(TToolBarActionKind::taFace, [this] { DoElementReLoad(); })
                                  : nullptr;
    FUpButton = FFrameToolBar->Add(TToolBarActionKind::taUp, [this] { FListView->ItemUp(); });
    FDownButton = FFrameToolBar->Add(TToolBarActionKind::taDown, [this] { FListView->ItemDown(); });
    UpdateButtons();
}

void TFrameListViewChara::UpdateButtons()
{
    // Each button is greyed while it would do nothing: 削除 and 更新 act on
    // the chosen characters, 表情 on the character shown, 上へ and 下へ move
    // the chosen one past a neighbour.
    const int count = FListView->Items()->Count();
    const int i = FListView->ItemIndex();
    const bool chosen = i >= 0 && i < count;
    const auto enable = [](TToolButton* Button, bool On) {
        if (Button)
            Button->setEnabled(On);
    };
    enable(FDeleteButton, chosen);
    enable(FRefreshButton, chosen);
    enable(FFacePageButton, count > 0);
    enable(FUpButton, chosen && i > 0);
    enable(FDownButton, chosen && i + 1 < count);
}

void TFrameListViewChara::SetThumbnailSize(int AWidth, int AHeight)
{
    FListView->SetThumbnailSize(TViewStyle::vsReport, AHeight, AWidth, true);
}

bool TFrameListViewChara::DropANMFiles(const QStringList& FileNames, std::unique_ptr<TPSDImageAviUtl2>* First)
{
    QStringList unreadable;
    const bool added = FListView->DropANMFiles(FileNames, &unreadable, First);
    // One message for the drop, however many of its files cannot be read;
    // the status line keeps speaking of the character chosen.
    ShowUnreadableFiles(window(), unreadable);
    return added;
}

void TFrameListViewChara::ShowStatus(const QString& Text)
{
    FStatus = Text;
    ShowStatusLine();
}

void TFrameListViewChara::ShowOwedMark(const QString& Mark)
{
    FOwedMark = Mark;
    ShowStatusLine();
}

void TFrameListViewChara::ShowStatusLine()
{
    QStringList lines;
    for (const QString& line : {FStatus, FOwedMark})
        if (!line.isEmpty() && !lines.contains(line))
            lines.append(line);
    LabelStatus->setText(lines.join(u'\n'));
    LabelStatus->setVisible(!lines.isEmpty());
}

void TFrameListViewChara::OpenFiles()
{
    platform::Guarded("OpenFiles", [this] {
        DlgOpen->SetFiles({});
        DlgOpen->SetFileName(QString());
        if (!DlgOpen->Execute(this))
            return;
        DropANMFiles(DlgOpen->Files());
    });
}

void TFrameListViewChara::DeleteSelected()
{
    platform::Guarded("DeleteSelected", [this] {
        if (!FCharas)
            return;
        QList<int> selected;
        const int rows = std::min(FCharas->Count(), FListView->Items()->Count());
        for (int i = 0; i < rows; ++i)
            if (FListView->Items()->Item(i)->Selected())
                selected << i;
        // Nothing chosen: no question whose answer could do nothing.
        if (selected.isEmpty())
            return;
        if (FDialog->Execute(DeleteQuestion(*FCharas, selected)) != mrOk)
            return;
        const int first = selected.first();
        // Characters whose files share a base name share their files: they
        // go only with the last character of that name.
        QSet<QString> kept;
        for (int i = 0; i < rows; ++i)
            if (!selected.contains(i))
                kept.insert(FCharas->PSDs(i)->BaseName());
        FListView->BeginFill(0);
        for (qsizetype k = selected.size() - 1; k >= 0; --k) {
            const int i = selected[k];
            const TCharaItem* chara = FCharas->PSDs(i);
            if (!kept.contains(chara->BaseName())) {
                // Deleted on purpose: nothing owed may bring them back.
                for (const QString& path : chara->FileDataPaths())
                    DropOwedSaves(path);
                chara->DeleteFileData();
            }
            FCharas->Delete(i);
            FListView->Items()->Delete(i);
        }
        FListView->EndFill();
        // A list that cannot be saved stays owed, marked on the status line.
        FListView->Save();
        const int next = std::min(first, FCharas->Count() - 1);
        FListView->SetItemIndex(next);
        // With the last character gone the window is told too (with no
        // character), so that its pages let go of the deleted one.
        DoListClick(next >= 0 ? FCharas->PSDs(next) : nullptr);
    });
}

void TFrameListViewChara::ListClick()
{
    const int i = FListView->ItemIndex();
    if (!FCharas || i < 0 || i >= FCharas->Count())
        return;
    TCharaItem* chara = FCharas->PSDs(i);
    setToolTip(chara->Name());
    DoListClick(chara);
}

void TFrameListViewChara::ListDeleted()
{
    const int i = FListView->ItemIndex();
    DoListClick(FCharas && i >= 0 && i < FCharas->Count() ? FCharas->PSDs(i) : nullptr);
}

void TFrameListViewChara::DoListClick(TCharaItem* Chara)
{
    if (OnListClick)
        platform::Guarded("OnListClick", [&] { OnListClick(this, Chara); });
}

void TFrameListViewChara::DoElementReLoad()
{
    if (OnElementReLoad)
        platform::Guarded("OnElementReLoad", [this] { OnElementReLoad(this); });
}

void TFrameListViewChara::FrameResize()
{
    if (FListView->ColumnCount() < 1)
        return;
    FListView->SetColumnWidth(0, FListView->viewport()->width());
    FListView->SetHorzScrollBarVisible(false);
}

void TFrameListViewChara::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}
