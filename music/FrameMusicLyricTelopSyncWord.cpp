/*
 * Shows the telop document's word groups in a four-column report list, one row per group with its
 * lyric, sync scale, start and end, and keeps the same groups as one-line texts in a hidden list
 * box. ShowLyric rebuilds both lists from the group sequence. ViewLyric only rewrites the texts of
 * rows that already exist, so it depends on an earlier ShowLyric. SelectGroup maps the current row
 * back to a group by its position. Key presses on the list go first to the shortcut table through
 * the event filter, and clicks on either list reach OnListClick through DoListClick.
 */
#include "music/FrameMusicLyricTelopSyncWord.h"

#include "controls/FillLayout.h"
#include "music/render/MusicLyricTelop.h"
#include "persistence/IniValueCodec.h"
#include "platform/DebugOutput.h"
#include "platform/KeyCodes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The list of the group list: after a resize the last column, not the
// second, takes the free width.
class TSyncWordListView : public TListViewEx
{
public:
    using TListViewEx::TListViewEx;

protected:
    // ColumnCount() - 1 is the last column, so with the four columns added in the constructor,
    // column 3 (終了) takes the spare width.
    void WMColumnAutoWidth() override { AutoAdjustColumnWidth(ColumnCount() - 1); }
};

} // namespace

TFrameMusicLyricTelopSyncWord::TFrameMusicLyricTelopSyncWord(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);
    FListView = new TSyncWordListView(this);
    FListView->setObjectName(QStringLiteral("FListView"));
    FListView->SetViewStyle(TViewStyle::vsReport);
    FListView->SetReadOnly(true);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->header()->setSectionsClickable(false);
    // The column order matches RowTexts: text 0 becomes the row caption and texts 1 to 3 become
    // sub-items 0 to 2.
    FListView->AddColumn(QStringLiteral("歌詞"), 80);
    FListView->AddColumn(QStringLiteral("同期"), 80);
    FListView->AddColumn(QStringLiteral("開始"), 100);
    FListView->AddColumn(QStringLiteral("終了"), 100);
    FListView->ColumnAlign(3);
    layout->addWidget(FListView);

    // Kept in step with the rows; never shown.
    LBoxDetail = new TListBox(this);
    LBoxDetail->setObjectName(QStringLiteral("LBoxDetail"));
    LBoxDetail->hide();

    // Routes the list's key presses through eventFilter, which can consume them before the list
    // sees them.
    FListView->installEventFilter(this);
    connect(FListView, &QAbstractItemView::clicked, this,
            [this] { platform::Guarded("telop group click", [this] { DoListClick(); }); });
    LBoxDetail->OnClick = [this](QObject*) { LBoxDetailClick(); };
}

TFrameMusicLyricTelopSyncWord::~TFrameMusicLyricTelopSyncWord()
{
    // The child widgets are deleted only after this body, so the filter and the callback are cut
    // here to keep late events from reaching a frame that is being destroyed.
    FListView->removeEventFilter(this);
    LBoxDetail->OnClick = nullptr;
}

QStringList TFrameMusicLyricTelopSyncWord::RowTexts(const TMusicLyricTelopGroupItem* Group)
{
    return {Group->Lyric(), QString::number(Group->SyncScale()), FormatIniFloat(Group->StartSec()),
            FormatIniFloat(Group->EndSec())};
}

QString TFrameMusicLyricTelopSyncWord::DetailText(const TMusicLyricTelopGroupItem* Group)
{
    const QStringList t = RowTexts(Group);
    // Built from RowTexts, so the hidden box and the list always show the same values for a group.
    return t[0] + QStringLiteral(" (") + t[1] + QStringLiteral(") [") + t[2] + QStringLiteral("][") + t[3] +
           QStringLiteral("]");
}

void TFrameMusicLyricTelopSyncWord::ShowLyric(TMusicLyricTelop* LyricTelop)
{
    FLyricTelop = LyricTelop;
    LBoxDetail->BeginUpdate();
    LBoxDetail->ClearItems();
    // A null document leaves both lists empty.
    if (LyricTelop) {
        for (TMusicLyricTelopGroupItem* g : *LyricTelop->Syncs())
            LBoxDetail->AddItem(DetailText(g), g);
    }
    LBoxDetail->EndUpdate();

    // Hidden while it is rebuilt, so that a long list is drawn once.
    const bool visible = FListView->isVisible();
    FListView->hide();
    FListView->BeginUpdate();
    FListView->Items()->Clear();
    if (LyricTelop) {
        for (TMusicLyricTelopGroupItem* g : *LyricTelop->Syncs()) {
            const QStringList t = RowTexts(g);
            TListItem* item = FListView->Items()->Add();
            item->SetCaption(t[0]);
            // The group pointer is stored on the row, but SelectGroup looks the group up by row
            // position instead.
            item->SetData(g);
            for (int c = 1; c < t.size(); ++c)
                item->AddSubItem(t[c]);
        }
    }
    FListView->EndUpdate();
    FListView->setVisible(visible);
}

void TFrameMusicLyricTelopSyncWord::ViewLyric()
{
    if (!FLyricTelop)
        return;
    const TMusicLyricTelopGroupListEx* groups = FLyricTelop->Syncs();
    // Only the first min(groups, rows) rows are rewritten. For example, 5 groups and 3 rows update
    // rows 0 to 2, and the two extra groups get no row until the next ShowLyric.
    const int n = std::min(groups->Count(), FListView->Items()->Count());
    for (int i = 0; i < n; ++i) {
        const TMusicLyricTelopGroupItem* g = groups->GetGroups(i);
        const QStringList t = RowTexts(g);
        TListItem* item = FListView->Items()->Item(i);
        item->SetCaption(t[0]);
        for (int c = 1; c < t.size(); ++c)
            item->SetSubItem(c - 1, t[c]);
        // The hidden box is bounds-checked on its own, since its count is not tied to the list's
        // count here.
        if (i < LBoxDetail->Count())
            LBoxDetail->SetItemText(i, DetailText(g));
    }
}

TMusicLyricTelopGroupItem* TFrameMusicLyricTelopSyncWord::SelectGroup() const
{
    const int index = ItemIndex();
    // The index is checked against the document's count rather than the list's, so a row past the
    // current group count gives null.
    if (!FLyricTelop || index < 0 || index >= FLyricTelop->Syncs()->Count())
        return nullptr;
    return FLyricTelop->Syncs()->GetGroups(index);
}

void TFrameMusicLyricTelopSyncWord::SetItemIndex(int Value)
{
    // The selection is cleared first, so an out-of-range value such as -1 leaves no row selected.
    FListView->SelectClear();
    if (Value < 0 || Value >= FListView->Items()->Count())
        return;
    TListItem* item = FListView->Items()->Item(Value);
    item->SetSelected(true);
    item->SetFocused(true);
}

void TFrameMusicLyricTelopSyncWord::LBoxDetailClick()
{
    DoListClick();
}

bool TFrameMusicLyricTelopSyncWord::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only key presses on the list are handled here, and only while a shortcut table is set; every
    // other event goes to the base filter.
    if (Watched != FListView || Event->type() != QEvent::KeyPress || !FShortcuts)
        return QFrame::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    bool swallowed = false;
    platform::Guarded("telop group key", [&] {
        // A virtual key of 0 means the key has no mapping, so it is never offered to KeyDown.
        quint16 vk = platform::VirtualKeyFromKeyEvent(key);
        if (vk != 0 && FShortcuts->KeyDown(vk, platform::ShiftStateFromModifiers(key->modifiers()))) {
            swallowed = true;
            return;
        }
        const QString text = key->text();
        // A key that KeyDown does not take, such as Shift+A with text "A", is offered as its
        // single printable character. Keys with empty text leave swallowed false, so the list
        // handles them.
        if (text.size() == 1 && text[0].isPrint()) {
            QChar c = text[0];
            swallowed = FShortcuts->ProcessKeyPress(c);
        }
    });
    return swallowed;
}

void TFrameMusicLyricTelopSyncWord::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}

void TFrameMusicLyricTelopSyncWord::DoConfigChange()
{
    if (OnConfigChange)
        OnConfigChange(this);
}
