#pragma once
// TFrameListViewChara: the left column of both character tool windows: a
// tool bar above the thumbnail list of characters. From it the user adds PSD
// files as characters, deletes characters with their per-character files,
// reorders them, redraws thumbnails and picks the character the window opens.
// A status line at the bottom shows what went wrong with the character chosen
// (a picture that could not be read), load messages from the windows and,
// below them, the window's mark while a save is owed (controls/OwedSaves.h).
// The files a drop or 開く brings that cannot be read are named in one
// message over the window.
#include "character/CharaPSDListView.h"
#include "controls/CommonDialogs.h"
#include "controls/FormConfirmDialog.h"
#include "controls/FrameToolBarAction.h"

#include <QFrame>

#include <functional>

class QLabel;

// The character the user clicked.
using TFrameListViewPSDListClick = std::function<void(QObject* Sender, TCharaItem* Chara)>;

class TFrameListViewChara : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameListViewChara(QWidget* AOwner = nullptr);
    ~TFrameListViewChara() override;

    // Stores the list, shows it and builds the tool bar.
    void ShowList(TCharaList* Charas);
    void ShowToolBar();
    // Square report-style thumbnails of that size, drawn.
    void SetThumbnailSize(int AWidth, int AHeight);
    // The list view's DropANMFiles; the files it found it cannot read are
    // named, each with why, in one warning box over the window. First: as
    // the list view's.
    bool DropANMFiles(const QStringList& FileNames, std::unique_ptr<TPSDImageAviUtl2>* First = nullptr);
    // Shows Text under the list; an empty text hides it. The owed-save mark
    // stays below it.
    void ShowStatus(const QString& Text);
    // The text ShowStatus shows now.
    const QString& Status() const { return FStatus; }
    // The window's owed-save mark (the frame shows it for its window).
    void ShowOwedMark(const QString& Mark);

    int ItemIndex() const { return FListView->ItemIndex(); }
    void SetItemIndex(int Value) { FListView->SetItemIndex(Value); }
    // Whether the tool bar offers 表情 (the face tool has no face page to
    // show); taken at the next ShowToolBar.
    void SetFaceButton(bool Value) { FFaceButton = Value; }
    // The window's shared picture: the list draws the character the window
    // holds from it instead of reading the file again.
    void SetPSDImage(TPSDImageAviUtl2* Value)
    {
        FPSDImage = Value;
        FListView->SetSharedPicture(Value);
    }
    TCharaList* Charas() const { return FCharas; }

    TFrameListViewPSDListClick OnListClick;
    // 表情 was pressed.
    TNotifyEvent OnElementReLoad;

    // Designed parts.
    QWidget* PanelTool;
    TOpenDialog* DlgOpen;
    QLabel* LabelStatus;
    TFrameToolBarAction* FFrameToolBar;
    TCharaPSDListView* FListView;
    // Shown over the list while there is no character.
    class TGuideText* GuideList = nullptr;
    TFormConfirmDialog* FDialog;

    // Chooses PSD files and adds them as characters.
    void OpenFiles();
    // Deletes the selected characters (any number, the last one too) after
    // one confirmation that names them, each with its per-character files
    // unless a character left in the list shares them, saves the list and
    // opens the character that took the first deleted position (OnListClick
    // with nil when none is left). Nothing selected: nothing is asked.
    void DeleteSelected();

protected:
    // The list view's click: a selected character is announced.
    void ListClick();
    // The Delete key took a character off the list: the one chosen now is
    // announced, nil when none is.
    void ListDeleted();
    void FrameResize();
    virtual void DoListClick(TCharaItem* Chara);
    virtual void DoElementReLoad();

    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowStatusLine();
    // Greys the buttons that have nothing to act on.
    void UpdateButtons();

    TCharaList* FCharas = nullptr;
    TPSDImageAviUtl2* FPSDImage = nullptr;
    QString FStatus;
    QString FOwedMark;
    bool FFaceButton = true;
    // The buttons that act on the list's rows (nil before ShowToolBar; 表情
    // nil where the window offers none).
    TToolButton* FDeleteButton = nullptr;
    TToolButton* FRefreshButton = nullptr;
    TToolButton* FFacePageButton = nullptr;
    TToolButton* FUpButton = nullptr;
    TToolButton* FDownButton = nullptr;
};
