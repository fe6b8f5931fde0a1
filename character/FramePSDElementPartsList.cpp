/*
 * Builds the parts frame: three 24 x 24 icon lists, filled by the icon fill functions, are handed
 * to the list box, which draws each row's assignment icons from the costume in its own FConfig.
 * Assigning and resetting act on the costume's eye, talk and song slots; each step repaints the
 * list viewport and raises OnChange. Renames in the editor raise OnChange through ListBoxEdited,
 * while the list box's data changes raise OnCaptionChange. Nothing is assigned or reset until
 * ShowList has bound a costume.
 */
#include "character/FramePSDElementPartsList.h"

#include "character/PSDPartViewing.h"
#include "character/PSDPartIcons.h"
#include "controls/FillLayout.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/ToolBar.h"

#include <QVBoxLayout>

namespace {

// The tag of a menu entry or tool button; false for any other sender.
bool SenderTag(QObject* Sender, int& Tag)
{
    // Only these two sender types carry a tag here; Tag is left untouched when false is returned.
    if (auto* item = qobject_cast<TMenuItem*>(Sender)) {
        Tag = int(item->Tag());
        return true;
    }
    if (auto* button = qobject_cast<TToolButton*>(Sender)) {
        Tag = int(button->Tag());
        return true;
    }
    return false;
}

// The size is set before Fill runs, so the fill function adds its pictures at 24 x 24.
TImageList* NewIconList(QObject* Owner, void (*Fill)(TImageList&))
{
    auto* list = new TImageList(Owner);
    list->SetWidth(24);
    list->SetHeight(24);
    Fill(*list);
    return list;
}

} // namespace

TFramePSDElementPartsList::TFramePSDElementPartsList(QWidget* AOwner) : QFrame(AOwner)
{
    ImageListEye = NewIconList(this, FillEyeStateIcons);
    ImageListTalk = NewIconList(this, FillTalkStateIcons);
    ImageListSong = NewIconList(this, FillSongVowelIcons);

    auto* layout = FillLayout(this);

    const TToolBarActionPanel tool = AddToolBarActionPanel(layout, 40);
    PanelTool = tool.Panel;
    FFrameToolBar = tool.ToolBar;

    FListBox = new TListBoxEditPart<TPSDElementPart>(this);
    FListBox->SetItemHeight(24);
    FListBox->FImageListEye = ImageListEye;
    FListBox->FImageListTalk = ImageListTalk;
    FListBox->FImageListSong = ImageListSong;
    FListBox->OnClick = [this](QObject*) { ListBoxClick(); };
    FListBox->OnDblClick = [this](QObject*) { ListBoxDblClick(); };
    FListBox->OnEdited = [this](QObject*, int Index, QString& NewText) { ListBoxEdited(Index, NewText); };
    FListBox->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { FShortcuts.KeyDown(Key, Shift); };
    // Moves and renames in the list box change the element's parts, so owners are told that the
    // element file is due.
    FListBox->OnDataChange = [this](QObject*) { DoCaptionChange(); };
    layout->addWidget(FListBox, 1);

    FShortcuts.Add(platform::vkUp, Qt::ControlModifier, [this] { FListBox->ItemUp(); });
    FShortcuts.Add(platform::vkDown, Qt::ControlModifier, [this] { FListBox->ItemDown(); });
}

TFramePSDElementPartsList::~TFramePSDElementPartsList()
{
    FListBox->OnClick = nullptr;
    FListBox->OnDblClick = nullptr;
    FListBox->OnEdited = nullptr;
    FListBox->OnKeyDown = nullptr;
    FListBox->OnDataChange = nullptr;
}

void TFramePSDElementPartsList::ShowList(TCharaPSDItem* Config, const QString& Element, TPSDElementParts* Parts)
{
    if (!Config) {
        // The costume and parts shown before may be freed.
        FElement.clear();
        FParts = nullptr;
        FConfig = nullptr;
        // The list box keeps its own costume pointer for drawing icons, so it is cleared together
        // with the frame's.
        FListBox->FConfig = nullptr;
        FListBox->ShowList(nullptr);
        hide();
        return;
    }
    show();
    FElement = Element;
    FParts = Parts;
    FConfig = Config;
    // The list box gets the new costume before ShowList, so its rows are drawn with this costume's
    // assignments.
    FListBox->FConfig = Config;
    FListBox->ShowList(Parts);
    BuildToolBar();
}

TPSDElementPart* TFramePSDElementPartsList::SelectedPart() const
{
    // Null for no selection and for a row whose object is not a part.
    const int i = FListBox->ItemIndex();
    if (i < 0)
        return nullptr;
    return qobject_cast<TPSDElementPart*>(FListBox->Objects(i));
}

QString TFramePSDElementPartsList::GetSelectPartsName() const
{
    const TPSDElementPart* part = SelectedPart();
    return part ? part->Caption() : QString();
}

qint32 TFramePSDElementPartsList::GetSelectItemElementPartsIndex() const
{
    const TPSDElementPart* part = SelectedPart();
    return part ? part->ElementPartIndex() : -1;
}

void TFramePSDElementPartsList::AssignSelected(TSlotKind Kind, int ATag)
{
    const TPSDElementPart* part = SelectedPart();
    if (!part || !FConfig)
        return;
    const qint32 n = part->ElementPartIndex();
    // Number 0 marks an empty slot: a part carrying it cannot be told apart
    // from "no part" and is not assigned.
    if (n == 0)
        return;

    TPSDConfigBase* base = FConfig->Base();
    switch (Kind) {
    case TSlotKind::Eye: {
        TPSDEyeSyncBlinkItem* eye = FConfig->EyeSyncBlink();
        // Every slot 0 to 5 holding this part is emptied first, so a part sits in at most one eye
        // slot. Example: part 7 in slot 2 and ATag 4: slot 2 becomes 0, slot 4 becomes 7 and
        // FEyeStyle 1.
        for (int i = 0; i <= 5; ++i)
            if (eye->GetEyes(i) == n)
                eye->SetEyes(i, 0);
        // Slot 0 is only ever emptied here. A tag outside 1 to 5 leaves the part taken out and the
        // style switch as it was.
        if (ATag > 0 && ATag <= 5) {
            eye->SetEyes(ATag, n);
            base->FEyeStyle = 1;
        }
        break;
    }
    case TSlotKind::Talk: {
        TPSDLipSyncTalkItem* talk = FConfig->LipSyncTalk();
        for (int i = 0; i <= 5; ++i)
            if (talk->GetMouths(i) == n)
                talk->SetMouths(i, 0);
        if (ATag > 0 && ATag <= 5) {
            talk->SetMouths(ATag, n);
            base->FLipStyle = 1;
        }
        break;
    }
    case TSlotKind::Song: {
        TPSDLipSyncSongItem* song = FConfig->LipSyncSong();
        // Song slots are 0 to 6 and are written at ATag - 1: ATag 1 fills slot 0, ATag 7 fills
        // slot 6.
        for (int i = 0; i <= 6; ++i)
            if (song->GetMouths(i) == n)
                song->SetMouths(i, 0);
        if (ATag > 0 && ATag <= 7) {
            song->SetMouths(ATag - 1, n);
            base->FSongStyle = 1;
        }
        break;
    }
    }
    // The row icons read the slots when painted, so the viewport is repainted to show the new
    // assignment.
    FListBox->viewport()->update();
    DoChange();
}

void TFramePSDElementPartsList::EyeBlinkChange(int ATag)
{
    AssignSelected(TSlotKind::Eye, ATag);
}

void TFramePSDElementPartsList::LipTalkChange(int ATag)
{
    AssignSelected(TSlotKind::Talk, ATag);
}

void TFramePSDElementPartsList::LipSongChange(int ATag)
{
    AssignSelected(TSlotKind::Song, ATag);
}

// When SenderTag fails, no tag is applied and nothing changes.
void TFramePSDElementPartsList::EyeBlinkChange(QObject* Sender)
{
    int tag = 0;
    if (SenderTag(Sender, tag))
        EyeBlinkChange(tag);
}

void TFramePSDElementPartsList::LipTalkChange(QObject* Sender)
{
    int tag = 0;
    if (SenderTag(Sender, tag))
        LipTalkChange(tag);
}

void TFramePSDElementPartsList::LipSongChange(QObject* Sender)
{
    int tag = 0;
    if (SenderTag(Sender, tag))
        LipSongChange(tag);
}

// Unlike AssignSelected, a reset needs no selected part, only a costume.
void TFramePSDElementPartsList::ResetSlots(TSlotKind Kind)
{
    if (!FConfig)
        return;
    TPSDConfigBase* base = FConfig->Base();
    switch (Kind) {
    case TSlotKind::Eye:
        for (int i = 0; i <= 5; ++i)
            FConfig->EyeSyncBlink()->SetEyes(i, 0);
        base->FEyeStyle = 0;
        break;
    case TSlotKind::Talk:
        for (int i = 0; i <= 5; ++i)
            FConfig->LipSyncTalk()->SetMouths(i, 0);
        base->FLipStyle = 0;
        break;
    case TSlotKind::Song:
        for (int i = 0; i <= 6; ++i)
            FConfig->LipSyncSong()->SetMouths(i, 0);
        base->FSongStyle = 0;
        break;
    }
    FListBox->viewport()->update();
    DoChange();
}

void TFramePSDElementPartsList::EyeBlinkReset(QObject*)
{
    ResetSlots(TSlotKind::Eye);
}

void TFramePSDElementPartsList::LipTalkReset(QObject*)
{
    ResetSlots(TSlotKind::Talk);
}

void TFramePSDElementPartsList::LipSongReset(QObject*)
{
    ResetSlots(TSlotKind::Song);
}

void TFramePSDElementPartsList::ReverseParts()
{
    if (!FParts)
        return;
    // The copy keeps the items while FParts is cleared; they are added back from the last one.
    // Example: A, B, C becomes C, B, A.
    TPSDElementParts copy;
    copy.Assign(FParts);
    FParts->Clear();
    for (int i = copy.Count() - 1; i >= 0; --i)
        FParts->AddNew()->Assign(copy.Items(i));
    DoChange();
    // Reloading the list box with the same costume and element makes its rows follow the new order
    // and rebuilds the tool bar.
    ShowList(FConfig, FElement, FParts);
    DoChange();
    // The new order is saved at once, not with the next move or rename.
    DoCaptionChange();
}

void TFramePSDElementPartsList::BuildToolBar()
{
    FFrameToolBar->Clear();
    FFrameToolBar->Add(TToolBarActionKind::taUp, [this] { FListBox->ItemUp(); });
    FFrameToolBar->Add(TToolBarActionKind::taDown, [this] { FListBox->ItemDown(); });
    FFrameToolBar->Add(TToolBarActionKind::taReverse, [this] { ReverseParts(); });
}

void TFramePSDElementPartsList::ListBoxClick()
{
    const int i = FListBox->ItemIndex();
    // The index is checked against the parts count, so a row the bound parts no longer have is
    // ignored.
    if (i < 0 || !FParts || i >= FParts->Count())
        return;
    // Without a viewing only OnListClick is raised.
    if (FViewing)
        FViewing->ShowPart(FElement, FParts->Items(i)->Name());
    DoListClick();
}

void TFramePSDElementPartsList::ListBoxDblClick()
{
    const int i = FListBox->ItemIndex();
    if (i >= 0)
        FListBox->BeginEdit(i);
}

void TFramePSDElementPartsList::ListBoxEdited(int Index, const QString& NewText)
{
    // -1 stands for no row; such an edit and one past the end change nothing.
    if (Index == -1 || !FParts || Index >= FParts->Count())
        return;
    FParts->Items(Index)->SetCaption(NewText);
    DoChange();
}

void TFramePSDElementPartsList::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}

void TFramePSDElementPartsList::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFramePSDElementPartsList::DoCaptionChange()
{
    if (OnCaptionChange)
        OnCaptionChange(this);
}
