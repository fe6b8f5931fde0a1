#pragma once
// TFrameCharaPSDLipTalk: the costume editor's eye-blink and lip-sync page.
// The character's elements and the parts of the chosen element stand side
// by side; a popup menu on the part list assigns the selected part to an eye
// state, a talking mouth state or a sung vowel of the costume, and three test
// strips under the element list step through the assigned states and show
// each in the part viewing (the picture itself stays as it is). Every assignment is reported through
// OnChange when it is made, so the owner can save the costume at once.
#include "character/CharaPSDItem.h"
#include "character/FrameCharaPSDTest.h"
#include "character/FramePSDElementList.h"
#include "character/FramePSDElementPartsList.h"
#include "controls/ImageList.h"
#include "controls/PopupMenuBuilder.h"

#include <QFrame>

class QSplitter;
class TPSDPartViewing;

class TFrameCharaPSDLipTalk : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDLipTalk(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDLipTalk() override;

    // Shows the costume Config and the character's elements (neither owned):
    // the first element and its parts are shown, and the test strips get
    // their entries and captions.
    void ShowConfig(TCharaPSDItem* Config, TPSDElementList* Elements);

    TPSDPartViewing* Viewing() const { return FViewing; }
    // Where parts and test states are shown (not owned), for this page and
    // its part list.
    void SetViewing(TPSDPartViewing* Value);

    // The costume's assignments changed.
    TNotifyEvent OnChange;
    // A part or a test state was shown in the viewing.
    TNotifyEvent OnListClick;

    // Designed parts.
    QWidget* PanelElement;
    QWidget* PanelTestEyeBlink;
    QWidget* PanelTestTalk;
    QWidget* PanelTestSong;
    QSplitter* Splitter1;
    QWidget* PanelParts;
    // Kept with the page; it draws nothing from them.
    TImageList* ImageListTalk;
    TImageList* ImageListEye;
    TImageList* ImageListType;

    TPopupMenuBuilder* MenuPop;
    TMenuItem* MenuEye5;
    TMenuItem* MenuEye4;
    TMenuItem* MenuEye3;
    TMenuItem* MenuEye2;
    TMenuItem* MenuEye1;
    TMenuItem* MenuEye0;
    TMenuItem* MenuEyeReset;
    TMenuItem* MenuTalk5;
    TMenuItem* MenuTalk4;
    TMenuItem* MenuTalk3;
    TMenuItem* MenuTalk2;
    TMenuItem* MenuTalk1;
    TMenuItem* MenuTalk0;
    TMenuItem* MenuTalkReset;
    TMenuItem* MenuSongNon;
    TMenuItem* MenuSongA;
    TMenuItem* MenuSongI;
    TMenuItem* MenuSongU;
    TMenuItem* MenuSongE;
    TMenuItem* MenuSongO;
    TMenuItem* MenuSongN;
    TMenuItem* MenuSong0;
    TMenuItem* MenuSongReset;
    TMenuItem* MenuAllReset;

    // Shown over the part list while the character has no elements.
    class TGuideText* GuideParts = nullptr;
    TFramePSDElementList* FFrameElement;
    TFramePSDElementPartsList* FFrameParts;
    TFrameCharaPSDTest* FFrameTestTalk;
    TFrameCharaPSDTest* FFrameTestEye;
    TFrameCharaPSDTest* FFrameTestSong;

    // Menu handlers; Sender is the chosen entry, whose tag is the state.
    void MenuEyeClick(QObject* Sender);
    void MenuTalk1Click(QObject* Sender);
    void MenuSongClick(QObject* Sender);
    void MenuEyeResetClick(QObject* Sender);
    void MenuTalkResetClick(QObject* Sender);
    void MenuSongResetClick(QObject* Sender);
    // Empties every eye, talk and song slot and switches all three off;
    // reported once, after all of it.
    void MenuAllResetClick(QObject* Sender);
    // Sets the check marks from the costume before the menu opens: a state
    // is checked when some part is assigned to it.
    void MenuPopPopup(QObject* Sender);

protected:
    virtual void DoChange();
    virtual void DoListClick();

private:
    TMenuItem* AddEntry(QMenu* Menu, const char* Name, const QString& Caption, int Tag, TNotifyEvent Click,
                        bool Checkable);
    void BuildMenu();
    void ElementListClick(TPSDElementItem* Element);
    void PartsChange();
    // Shows part N in the viewing when N is not 0.
    void ShowTestPart(qint32 N);
    void FrameTestEyeIndexChanged(int Index);
    void FrameTestTalkIndexChanged(int Index);
    void FrameTestSongIndexChanged(int Index);

    TCharaPSDItem* FConfig = nullptr;
    TPSDElementList* FElements = nullptr;
    TPSDPartViewing* FViewing = nullptr;
    // Set while "設定全解除" runs, so that its steps report once together.
    bool FResettingAll = false;
};
