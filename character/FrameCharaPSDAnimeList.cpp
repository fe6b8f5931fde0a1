/*
 * Puts a list box of animations under a tool bar of list commands, with keyboard shortcuts that
 * run the same actions. The list box's click and data-change events become OnListClick and
 * OnChange. Its delete event only raises FDeleted, which ItemDelete reads to learn whether
 * anything was removed.
 */
#include "character/FrameCharaPSDAnimeList.h"

#include "controls/FillLayout.h"

#include <QVBoxLayout>

TFrameCharaPSDAnimeList::TFrameCharaPSDAnimeList(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);

    const TToolBarActionPanel tool = AddToolBarActionPanel(layout, 0);
    PanelTool = tool.Panel;
    FFrameToolBar = tool.ToolBar;

    FListBox = new TListBoxRTTIEditColor<TCharaPSDAnimeItem>(this);
    FListBox->SetItemHeight(24);
    FListBox->SetDefaultCaption(QStringLiteral("新規アニメーション"));
    FListBox->OnClick = [this](QObject*) { DoListClick(); };
    FListBox->OnDataChange = [this](QObject*) { DoChange(); };
    FListBox->OnDeleteItem = [this](QObject*, TListBoxRTTIItem*) { FDeleted = true; };
    // Keys pressed in the list go to FShortcuts, which runs the Ctrl+Up, Ctrl+Down, Delete and the
    // key-after-F1 actions added below.
    FListBox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { FShortcuts.KeyDown(Key, Shift); };
    layout->addWidget(FListBox, 1);

    FShortcuts.Add(platform::vkUp, Qt::ControlModifier, [this] { FListBox->ItemUp(); });
    FShortcuts.Add(platform::vkDown, Qt::ControlModifier, [this] { FListBox->ItemDown(); });
    FShortcuts.Add(platform::vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
    FShortcuts.Add(quint16(platform::vkF1 + 1), Qt::NoModifier, [this] { FListBox->ItemReName(); });
}

TFrameCharaPSDAnimeList::~TFrameCharaPSDAnimeList()
{
    // Callbacks capturing this are cleared so the list box cannot call into a frame being
    // destroyed.
    FListBox->OnClick = nullptr;
    FListBox->OnDataChange = nullptr;
    FListBox->OnDeleteItem = nullptr;
    FListBox->OnKeyDown = nullptr;
}

void TFrameCharaPSDAnimeList::ShowList(TCharaPSDAnimeList* Animes)
{
    FAnimes = Animes;
    FListBox->ShowList(Animes);
    BuildToolBar();
}

void TFrameCharaPSDAnimeList::BuildToolBar()
{
    // Cleared first, so repeated ShowList calls do not stack duplicate buttons.
    FFrameToolBar->Clear();
    FFrameToolBar->Add(TToolBarActionKind::taAdd, [this] { ItemNew(); });
    FFrameToolBar->Add(TToolBarActionKind::taCopy, [this] { ItemCopy(); });
    FFrameToolBar->Add(TToolBarActionKind::taDelete, [this] { ItemDelete(); });
    FFrameToolBar->AddSeparator(6);
    FFrameToolBar->Add(TToolBarActionKind::taUp, [this] { FListBox->ItemUp(); });
    FFrameToolBar->Add(TToolBarActionKind::taDown, [this] { FListBox->ItemDown(); });
}

// The list box reports a new item and a copy through its data-change event,
// which is bound to DoChange: each is reported once.
void TFrameCharaPSDAnimeList::ItemNew()
{
    FListBox->ItemNew();
}

void TFrameCharaPSDAnimeList::ItemCopy()
{
    FListBox->ItemCopy();
}

void TFrameCharaPSDAnimeList::ItemDelete()
{
    // The flag is reset before the delete, so a value left from an earlier call cannot count as a
    // deletion. If the list box removed nothing, neither event is raised.
    FDeleted = false;
    FListBox->ItemDelete();
    if (!FDeleted)
        return;
    FDeleted = false;
    // The owner first lets go of the animation it showed, then saves.
    DoListClick();
    DoChange();
}

void TFrameCharaPSDAnimeList::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameCharaPSDAnimeList::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}
