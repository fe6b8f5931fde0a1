/*
 * Builds the element list frame: a tool bar panel over a colour-striped list box that can be
 * edited in place, with Ctrl+Up and Ctrl+Down moving the selected element and the key one after
 * vkF1 starting a rename. ShowList binds a list, fills empty captions, rebuilds the up and down
 * buttons and reports the first element through DoListClick, which raises OnListClick. While a
 * list is bound, each data change in the list box saves the element file through SaveOrOwe.
 */
#include "character/FramePSDElementList.h"

#include "controls/FillLayout.h"
#include "controls/OwedSaves.h"

#include <QVBoxLayout>

TFramePSDElementList::TFramePSDElementList(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);

    const TToolBarActionPanel tool = AddToolBarActionPanel(layout, 40);
    PanelTool = tool.Panel;
    FFrameToolBar = tool.ToolBar;

    FListBox = new TListBoxRTTIEditColor<TPSDElementItem>(this);
    FListBox->SetItemHeight(24);
    FListBox->OnClick = [this](QObject*) { ListBoxClick(); };
    FListBox->OnDblClick = [this](QObject*) { ListBoxDblClick(); };
    // Keys go to the shortcut table, which runs the action registered below for that key and
    // modifier.
    FListBox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { FShortcuts.KeyDown(Key, Shift); };
    FListBox->OnDataChange = [this](QObject*) {
        // After ShowList(nullptr) a late data change finds no list and saves nothing.
        if (FElements)
            SaveOrOwe(this, FElements->FileName(), *FElements);
    };
    layout->addWidget(FListBox, 1);

    FShortcuts.Add(platform::vkUp, Qt::ControlModifier, [this] { FListBox->ItemUp(); });
    FShortcuts.Add(platform::vkDown, Qt::ControlModifier, [this] { FListBox->ItemDown(); });
    FShortcuts.Add(quint16(platform::vkF1 + 1), Qt::NoModifier, [this] { FListBox->ItemReName(); });
}

TFramePSDElementList::~TFramePSDElementList()
{
    // The handlers capture this; clearing them keeps events raised while the child list box is
    // torn down from reaching a partly destroyed frame.
    FListBox->OnClick = nullptr;
    FListBox->OnDblClick = nullptr;
    FListBox->OnKeyDown = nullptr;
    FListBox->OnDataChange = nullptr;
}

void TFramePSDElementList::ShowList(TPSDElementList* Elements)
{
    if (!Elements) {
        // The elements shown before may be freed: the list and the parts
        // list below it let them go.
        FElements = nullptr;
        FListBox->ShowList(nullptr);
        DoListClick(nullptr);
        hide();
        return;
    }
    show();
    FElements = Elements;
    // Captions are filled before the list box shows them, so every row has text even for elements
    // never renamed.
    for (TPSDElementItem* element : *FElements)
        if (element->Caption().isEmpty())
            element->SetCaption(element->Name());
    FListBox->ShowList(FElements);
    // The tool bar is cleared and refilled on each ShowList, so its buttons do not pile up.
    BuildToolBar();

    if (FListBox->Count() > 0) {
        FListBox->SetItemIndex(0);
        DoListClick(FElements->Items(0));
    } else {
        DoListClick(nullptr);
    }
}

QString TFramePSDElementList::GetSelectElementName() const
{
    const int i = FListBox->ItemIndex();
    // The index is also checked against the element count, since the list box may still report a
    // row the bound list no longer has.
    if (!FElements || i < 0 || i >= FElements->Count())
        return QString();
    return FElements->Items(i)->Caption();
}

void TFramePSDElementList::BuildToolBar()
{
    FFrameToolBar->Clear();
    FFrameToolBar->Add(TToolBarActionKind::taUp, [this] { FListBox->ItemUp(); });
    FFrameToolBar->Add(TToolBarActionKind::taDown, [this] { FListBox->ItemDown(); });
}

void TFramePSDElementList::ListBoxClick()
{
    const int i = FListBox->ItemIndex();
    if (i < 0)
        return;
    // A row whose object is not an element is not reported. An unselected click reports nothing
    // either, unlike ShowList, which reports nullptr.
    if (auto* element = qobject_cast<TPSDElementItem*>(FListBox->Objects(i)))
        DoListClick(element);
}

void TFramePSDElementList::ListBoxDblClick()
{
    const int i = FListBox->ItemIndex();
    if (i >= 0)
        FListBox->BeginEdit(i);
}

void TFramePSDElementList::DoListClick(TPSDElementItem* Element)
{
    if (OnListClick)
        OnListClick(this, Element);
}
