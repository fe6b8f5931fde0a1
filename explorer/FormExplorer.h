#pragma once
// The explorer tool window (tool 4, "Explorer"): the folder history above
// the file pane. It owns the history, remembers its bounds and the picture
// zoom step, opens folders dropped on it and wires the events of its two
// frames. A line at the bottom marks what the window could not save while it
// is owed (controls/OwedSaves.h).
#include "explorer/ExplorerHist.h"
#include "explorer/FrameExplorerHist.h"
#include "explorer/FrameExplorerListView.h"
#include "host/Form.h"
#include "controls/DropFile.h"
#include "controls/RTTIFormPosition.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QTimer>

#include <memory>

// The explorer window's file: its bounds and the zoom step of its pictures.
class TFormExplorerBound : public TRTTIFormBounds
{
    Q_OBJECT
    Q_PROPERTY(int PictureZoomIndex MEMBER FPictureZoomIndex)
public:
    explicit TFormExplorerBound(QObject* parent = nullptr) : TRTTIFormBounds(parent) {}

    int PictureZoomIndex() const { return FPictureZoomIndex; }
    void SetPictureZoomIndex(int Value) { FPictureZoomIndex = Value; }

protected:
    int FPictureZoomIndex = 2;
};

class TFormExplorer : public TToolForm
{
    Q_OBJECT
public:
    // How long drops are ignored after a click on a history entry or a change
    // of its style.
    static constexpr int DropPauseMs = 1000;

    explicit TFormExplorer(QObject* AOwner = nullptr);
    ~TFormExplorer() override;

    // The frames' events.
    void HistListClick(QObject* Sender, const QString& FolderName);
    void HistStyleChange(QObject* Sender, const QString& FolderName, int Style);
    void HistListDelete(QObject* Sender, const QString& FolderName);
    void ExplorerFolderOpen(QObject* Sender, const QString& Folder);
    void ExplorerZoomChange(QObject* Sender, int ZoomIndex);
    void ExplorerStyleChange(QObject* Sender);
    // Drops are taken again.
    void TimerDandDTimer();
    // Opens the first dropped name: a folder itself, a file its folder; a
    // saved-object file (".object") is ignored, and so is every drop while
    // drops are paused.
    void DropReceived(QObject* Sender, QWidget* Control, const QStringList& FileNames);
    // Shows a folder: a folder of the history is selected where it stands;
    // another enters the history at the top with a guessed style. An empty
    // name does nothing.
    void OpenFolder(const QString& Folder);

    // The controls, as the layout names them.
    QFrame* PanelHist;
    // The owed-save mark; hidden while nothing is owed.
    QLabel* LabelStatus;
    QTimer* TimerDandD;

    TFormExplorerBound* Bound() const { return FBound; }
    TExplorerHistList* Hists() const { return FHists.get(); }
    TFrameExplorerHist* FrameHist() const { return FFrameHist; }
    TFrameExplorerListView* FrameExplorer() const { return FFrameExplorer; }
    TDropFile* Drop() const { return FDrop.get(); }
    bool DandDDisable() const { return FDandDDisable; }

protected:
    void FormCreate();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

private:
    // Drops are ignored from now until the timer runs out; a running pause
    // starts again.
    void PauseDrops();
    // Saves the history; a failure stays owed and is shown once.
    void SaveHists();

    TFormExplorerBound* FBound; // owned by the window base
    std::unique_ptr<TExplorerHistList> FHists;
    TFrameExplorerHist* FFrameHist = nullptr;
    TFrameExplorerListView* FFrameExplorer = nullptr;
    std::unique_ptr<TDropFile> FDrop;
    bool FDandDDisable = false;
};

// True from the explorer window's show handler to its close handler.
extern bool ExplorerOpen;
