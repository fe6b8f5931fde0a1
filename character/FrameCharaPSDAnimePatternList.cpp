/*
 * Shows a pattern, a list of part numbers, as a read-only report of element and part names. It has
 * copy, delete, up and down buttons and matching keys. A number the element list cannot name gets
 * no row, so FRowPos maps each row to its position in the pattern. Every edit changes the pattern
 * and FRowPos together, updates the view in place and raises OnChange.
 */
#include "character/FrameCharaPSDAnimePatternList.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "platform/DebugOutput.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

TFrameCharaPSDAnimePatternList::TFrameCharaPSDAnimePatternList(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);

    ImageList1 = new TImageList(this);
    ToolBar1 = NewPictureToolBar(this, ImageList1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    using K = TToolBarActionKind;
    tbCopy = AddToolBarActionButton(ToolBar1, K::taCopy, QStringLiteral("複製"), QString(), [this] { tbCopyClick(); });
    tbDelete = AddToolBarActionButton(ToolBar1, K::taDelete, QStringLiteral("削除"), QStringLiteral("アニメーションを解除"),
                                      [this] { tbDeleteClick(); });
    tbUp = AddToolBarActionButton(ToolBar1, K::taUp, QStringLiteral("上へ"), QStringLiteral("上へ移動"), [this] { tbUpClick(); });
    tbDown = AddToolBarActionButton(ToolBar1, K::taDown, QStringLiteral("下へ"), QStringLiteral("下へ移動"),
                                    [this] { tbDownClick(); });
    layout->addWidget(ToolBar1);

    FListView = new TListViewEx(this);
    FListView->SetViewStyle(TViewStyle::vsReport);
    // The rows name parts; their text is not the user's to edit.
    FListView->SetReadOnly(true);
    // The filter sees key presses on the list view before the view handles them, so Ctrl+Up,
    // Ctrl+Down and Delete reach FShortcuts.
    FListView->installEventFilter(this);
    layout->addWidget(FListView, 1);

    FShortcuts.Add(platform::vkUp, Qt::ControlModifier, [this] { tbUpClick(); });
    FShortcuts.Add(platform::vkDown, Qt::ControlModifier, [this] { tbDownClick(); });
    FShortcuts.Add(platform::vkDelete, Qt::NoModifier, [this] { tbDeleteClick(); });
}

TFrameCharaPSDAnimePatternList::~TFrameCharaPSDAnimePatternList()
{
    // Removed in the destructor body, before the child list view is deleted.
    FListView->removeEventFilter(this);
}

bool TFrameCharaPSDAnimePatternList::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FListView && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        quint16 vk = platform::VirtualKeyFromKeyEvent(key);
        bool taken = false;
        platform::Guarded("pattern list key", [&] {
            // A key with no virtual key code (0) is passed on; a key FShortcuts takes is consumed
            // by returning true.
            taken = vk != 0 && FShortcuts.KeyDown(vk, platform::ShiftStateFromModifiers(key->modifiers()));
        });
        if (taken)
            return true;
    }
    return QFrame::eventFilter(Watched, Event);
}

void TFrameCharaPSDAnimePatternList::ShowList(QList<qint32>* Patterns, TPSDElementList* Elements)
{
    FPatterns = Patterns;
    FElements = Elements;
    // The row map is rebuilt from scratch along with the rows.
    FRowPos.clear();
    FListView->BeginUpdate();
    FListView->Clear();
    FListView->ClearColumns();
    FListView->SetViewStyle(TViewStyle::vsReport);
    FListView->AddColumn(QStringLiteral("大分類"), 100);
    FListView->AddColumn(QStringLiteral("小分類"));
    if (FPatterns && FElements) {
        for (int pos = 0; pos < FPatterns->size(); ++pos) {
            QString element;
            QString part;
            // For example, pattern [5, 9, 7] where 9 names no part gives two rows and FRowPos =
            // [0, 2].
            if (!FElements->IndexToElementPartName(FPatterns->at(pos), element, part))
                continue;
            TListItem* item = FListView->Items()->Add();
            item->SetCaption(element);
            item->AddSubItem(part);
            FRowPos.append(pos);
        }
    }
    FListView->SetColumnWidth(0, 100);
    FListView->ColumnAlign(1);
    FListView->header()->setSectionsClickable(false);
    FListView->EndUpdate();
}

void TFrameCharaPSDAnimePatternList::SetItemIndex(int Value)
{
    // An out-of-range Value leaves the list with nothing selected.
    FListView->SelectClear();
    TListItem* item = FListView->Items()->Item(Value);
    if (!item)
        return;
    item->SetSelected(true);
    item->SetFocused(true);
    FListView->scrollTo(FListView->Items()->index(Value, 0));
}

int TFrameCharaPSDAnimePatternList::RowPosition(int Index) const
{
    // A row outside the map gives -1.
    return Index >= 0 && Index < FRowPos.size() ? FRowPos.at(Index) : -1;
}

void TFrameCharaPSDAnimePatternList::tbCopyClick()
{
    const int i = ItemIndex();
    if (i < 0 || !FPatterns || !FElements || i >= FRowPos.size())
        return;
    const int pos = FRowPos.at(i);
    if (pos >= FPatterns->size())
        return;
    const qint32 v = FPatterns->at(pos);
    QString element;
    QString part;
    // Only a number that can be named is copied, so the new row can be captioned.
    if (!FElements->IndexToElementPartName(v, element, part))
        return;
    // The copy goes right after its source in the pattern, and the map entries of later rows shift
    // up by one. For example, FRowPos [0, 2, 3] with row 1 copied: pattern gets the copy at 3, and
    // FRowPos becomes [0, 2, 3, 4].
    FPatterns->insert(pos + 1, v);
    for (int r = i + 1; r < FRowPos.size(); ++r)
        ++FRowPos[r];
    FRowPos.insert(i + 1, pos + 1);
    TListItem* item = FListView->Insert(i + 1);
    item->SetCaption(element);
    item->AddSubItem(part);
    DoChange();
}

void TFrameCharaPSDAnimePatternList::tbDeleteClick()
{
    const int i = ItemIndex();
    if (i < 0 || !FPatterns || i >= FRowPos.size())
        return;
    const int pos = FRowPos.at(i);
    if (pos >= FPatterns->size())
        return;
    // Every later pattern position moves back one, so map entries from row i on are decremented
    // after row i's entry is removed.
    FPatterns->removeAt(pos);
    FRowPos.removeAt(i);
    for (int r = i; r < FRowPos.size(); ++r)
        --FRowPos[r];
    FListView->Items()->Delete(i);
    DoChange();
}

void TFrameCharaPSDAnimePatternList::ExchangeRows(int I, int J)
{
    if (qMax(FRowPos.at(I), FRowPos.at(J)) >= FPatterns->size())
        return;
    // Only the two mapped pattern entries swap: with FRowPos [0, 2], rows 0 and 1 swap pattern[0]
    // and pattern[2], and pattern[1] stays. The selection follows the moved row to J.
    FPatterns->swapItemsAt(FRowPos.at(I), FRowPos.at(J));
    FListView->Exchange(I, J);
    SetItemIndex(J);
    DoChange();
}

void TFrameCharaPSDAnimePatternList::tbUpClick()
{
    const int i = ItemIndex();
    // Row 0 cannot move up.
    if (i <= 0 || !FPatterns || i >= FRowPos.size())
        return;
    ExchangeRows(i, i - 1);
}

void TFrameCharaPSDAnimePatternList::tbDownClick()
{
    const int i = ItemIndex();
    // The last row cannot move down.
    if (i < 0 || !FPatterns || i + 1 >= FRowPos.size())
        return;
    ExchangeRows(i, i + 1);
}

void TFrameCharaPSDAnimePatternList::DoChange()
{
    if (OnChange)
        OnChange(this);
}
