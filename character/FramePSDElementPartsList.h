#pragma once
// TFramePSDElementPartsList: the parts of one element of a character, with
// up, down and reverse buttons. Clicking a part shows it in the costume
// editor's part viewing (the picture itself stays as it is). Here a part is
// assigned to an eye state, a talking mouth state or a sung vowel of the
// costume, and each row shows icons for the assignments of its part. Every
// assignment, rename and reorder is reported through OnChange; moving or
// renaming a part, and reversing the list, also through OnCaptionChange, on
// which owners save the element file.
#include "character/CharaPSDItem.h"
#include "character/ListBoxEditPart.h"
#include "character/PSDElementList.h"
#include "controls/FrameToolBarAction.h"
#include "controls/ImageList.h"
#include "controls/ShortcutAction.h"

#include <QFrame>

class TPSDPartViewing;

class TFramePSDElementPartsList : public QFrame
{
    Q_OBJECT
public:
    explicit TFramePSDElementPartsList(QWidget* AOwner = nullptr);
    ~TFramePSDElementPartsList() override;

    // Shows Parts (not owned), the parts of the element named Element, with
    // the assignments of the costume Config (not owned). Without a costume
    // the frame hides and keeps what it showed.
    void ShowList(TCharaPSDItem* Config, const QString& Element, TPSDElementParts* Parts);
    // The caption of the selected part, empty when none is selected.
    QString GetSelectPartsName() const;
    // The number of the selected part in the picture's node listing; -1
    // when nothing is selected or the row carries no part.
    qint32 GetSelectItemElementPartsIndex() const;

    // Assign the selected part to slot ATag of the eye states (1 to 5), of
    // the talking mouth states (1 to 5) or of the sung vowels (1 resting to
    // 7 ん), after taking it out of every slot of that kind, and switch that
    // kind on in the costume. ATag 0 only takes the part out and leaves the
    // switch alone. Nothing happens without a selected part or a costume.
    void EyeBlinkChange(int ATag);
    void LipTalkChange(int ATag);
    void LipSongChange(int ATag);
    // The same with the tag of a menu entry (a TMenuItem or TToolButton).
    void EyeBlinkChange(QObject* Sender);
    void LipTalkChange(QObject* Sender);
    void LipSongChange(QObject* Sender);
    // Empty every slot of one kind and switch that kind off.
    void EyeBlinkReset(QObject* Sender = nullptr);
    void LipTalkReset(QObject* Sender = nullptr);
    void LipSongReset(QObject* Sender = nullptr);
    // Reverses the order of the parts.
    void ReverseParts();

    // Where a clicked part is shown (not owned; none: nowhere).
    TPSDPartViewing* Viewing() const { return FViewing; }
    void SetViewing(TPSDPartViewing* Value) { FViewing = Value; }
    int ItemHeight() const { return FListBox->ItemHeight(); }
    // The costume and the element name shown.
    TCharaPSDItem* Config() const { return FConfig; }
    const QString& Element() const { return FElement; }

    // A part was clicked and shown in the viewing.
    TNotifyEvent OnListClick;
    // An assignment, a caption or the order of the parts changed.
    TNotifyEvent OnChange;
    // The parts were moved, renamed or reversed: the element file is due.
    TNotifyEvent OnCaptionChange;

    // Designed parts. The icon lists hold 24 x 24 pictures: eye states 0 to
    // 5, talk states 0 to 5, sung vowels 0 to 6.
    QWidget* PanelTool;
    TImageList* ImageListEye;
    TImageList* ImageListTalk;
    TImageList* ImageListSong;
    TFrameToolBarAction* FFrameToolBar;
    TListBoxEditPart<TPSDElementPart>* FListBox;

protected:
    virtual void DoListClick();
    virtual void DoChange();
    virtual void DoCaptionChange();

private:
    enum class TSlotKind { Eye, Talk, Song };
    void AssignSelected(TSlotKind Kind, int ATag);
    void ResetSlots(TSlotKind Kind);
    TPSDElementPart* SelectedPart() const;
    void BuildToolBar();
    void ListBoxClick();
    void ListBoxDblClick();
    void ListBoxEdited(int Index, const QString& NewText);

    TPSDElementParts* FParts = nullptr;
    TCharaPSDItem* FConfig = nullptr;
    QString FElement;
    TPSDPartViewing* FViewing = nullptr;
    TShortcutAction FShortcuts;
};
