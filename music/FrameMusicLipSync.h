#pragma once
// The lip-sync page of the music tool: the project's lip-sync items (each
// names one song track), the chosen item's settings and the lyrics of its
// track on one line. Dragging an item out hands over a song-input object
// that names the song text file and the item's track.
#include "controls/ConfigPanel.h"
#include "controls/ListBoxRTTIEdit.h"
#include "controls/ToolBar.h"
#include "music/MusicProject.h"
#include "music/song/MusicLipSync.h"
#include "controls/DragAgent.h"

#include <QFrame>
#include <QLineEdit>
#include <QSplitter>

#include <functional>
#include <memory>

class TSongData;

using TFrameListViewMusicListClick = std::function<void(QObject* Sender, TMusicLipSyncItem* LipSync)>;

// The list part of the page: a tool bar of list commands over the items.
class TFrameListViewMusicLipSync : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameListViewMusicLipSync(QWidget* AOwner = nullptr);
    ~TFrameListViewMusicLipSync() override;

    // Shows the captions of LipSyncs (not owned); when there is an item,
    // selects line 0 and reports item 0 through OnListClick.
    void ShowList(TMusicLipSyncList* LipSyncs);
    // Adds a line for LipSync at Index, or at the end for -1.
    void ShowAddItem(TMusicLipSyncItem* LipSync, const int Index);

    // The file a dragged object names (the song text file).
    void SetMusicFileName(const QString& Value) { FMusicFileName = Value; }
    const QString& MusicFileName() const { return FMusicFileName; }
    int ItemIndex() const;
    void SetItemIndex(int Value);

    void tnNewClick();
    void tbCopyClick();
    void tbDeleteClick();
    void tbUpClick();
    void tbDownClick();

    TFrameListViewMusicListClick OnListClick;

    QWidget* PanelTool;
    TToolBar* ToolBar1;
    TImageList* ImageList1;
    TToolButton* tnNew;
    TToolButton* tbCopy;
    TToolButton* tbDelete;
    TToolButton* ToolButton1; // the separator
    TToolButton* tbUp;
    TToolButton* tbDown;
    TListBoxRTTIEditColor<TMusicLipSyncItem>* FListBox;
    TDragShellFile* FDrag;

protected:
    virtual void DoListClick(TMusicLipSyncItem* LipSync);
    // The drag's file request: the song-input object of the selected item
    // in "Temp.object", or nothing without a selection.
    void DragRequest(QStringList& FileNames);

private:
    void ListBoxClick();

    TMusicLipSyncList* FLipSyncs = nullptr;
    QString FMusicFileName;
};

class TFrameMusicLipSync : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicLipSync(QWidget* AOwner = nullptr);
    ~TFrameMusicLipSync() override;

    // Shows the lip-sync items of Project, read from "LipSync.Ini" in its
    // folder below ProjectFolder; a project without that file starts from
    // the one item "新しい同期データ". SongData (not owned) gives the lyrics.
    void ShowList(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData);

    TMusicLipSyncList* LipSyncs() const { return FLipSyncs.get(); }

    QWidget* PanelList;
    TFrameListViewMusicLipSync* FFrameList;
    QSplitter* Splitter1;
    QWidget* PanelLyric;
    QLineEdit* EditLyric;
    TConfigPanel* FPaneConfig;

protected:
    // Shows one item's settings and the lyrics of its track.
    void ShowItem(TMusicLipSyncItem* LipSync);
    // A grid change: the list is saved and the selected item shown again.
    void ConfigChange();

private:
    std::unique_ptr<TMusicLipSyncList> FLipSyncs;
    TSongData* FSongData = nullptr;
};

