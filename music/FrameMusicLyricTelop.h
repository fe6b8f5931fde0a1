#pragma once
// The lyric-telop page of the music tool. For the chosen project it keeps
// the telop document "LyricTelopData.Ini" in the project's folder and offers
// five sub-pages on a tool bar: the lyric, its sync with the song, the text
// styles, the row settings and the send page. The lyric typed is saved a
// second after the last key. Choosing the lyric or the sync sub-page brings
// the document up to date with the lyric text and saves it; choosing another
// sub-page, leaving the project or the page saves it as well. A save that fails stays owed to the project's file until it is
// written (controls/OwedSaves.h): the document shows it again when the
// project comes back.
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "music/FrameMusicLyricTelopLyric.h"
#include "music/FrameMusicLyricTelopRow.h"
#include "music/FrameMusicLyricTelopSend.h"
#include "music/FrameMusicLyricTelopStyle.h"
#include "music/FrameMusicLyricTelopSync.h"
#include "music/MusicProject.h"

#include <QFrame>
#include <QLabel>
#include <QStringList>

#include <memory>

class TMusicLyricTelop;
class TMusicLyricTelopLayout;
class TSongData;

class TFrameMusicLyricTelop : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* DocumentFileName = "LyricTelopData.Ini";

    explicit TFrameMusicLyricTelop(QWidget* AOwner = nullptr);
    // Leaves the project (LeaveProject) and hides the previews, then frees
    // the sub-pages, the panel manager, the layout and the document.
    ~TFrameMusicLyricTelop() override;

    // Saves the document shown so far (lyric included), then shows Project:
    // its document is read from its folder below ProjectFolder (empty when
    // there is none), or is the change still owed to that file; SongData
    // (not owned) goes to the sync page and the lyric sub-page is activated.
    // A document file that cannot be read is named in the status line and
    // the page goes on with an empty document.
    void ShowItem(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData);
    // Takes the lyric typed over into the document and saves it; a failure
    // stays owed to the document's file and is shown once over the window.
    // Nothing without a project.
    void SaveLyricTelop();
    // The page leaves its project (another project opened, the window
    // closing): SaveLyricTelop, then what still cannot be written stays owed
    // to the project's file, and the page holds no file until ShowItem.
    void LeaveProject();
    // Hides the preview windows of the lyric, sync, style and row pages.
    void PreviewHide();

    TMusicLyricTelop* LyricTelop() const { return FLyricTelop.get(); }
    TMusicLyricTelopLayout* Layout() const { return FLayout.get(); }
    TSongData* SongData() const { return FSongData; }
    TMusicProjectItem* Project() const { return FProject; }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }

    // The lyric text split into lines at CR LF, CR or LF; a final line
    // break ends the last line rather than starting an empty one.
    static QStringList SplitLyricLines(const QString& Lyric);

    TToolBar* ToolBar1;
    TToolButton* tbLyric;
    TToolButton* tbSync;
    TToolButton* tbStyle;
    TToolButton* tbRow;
    TToolButton* tbSend;
    // Says why the project's document could not be read; hidden otherwise.
    QLabel* LabelStatus;
    QWidget* PanelLyric;
    QWidget* PanelSync;
    QWidget* PanelStyle;
    QWidget* PanelRow;
    QWidget* PanelSend;
    TFrameMusicLyricTelopLyric* FFrameLyric;
    TFrameMusicLyricTelopSync* FFrameSync;
    TFrameMusicLyricTelopStyle* FFrameStyle;
    TFrameMusicLyricTelopRow* FFRameRow;
    TFrameMusicLyricTelopSend* FFrameSend;

protected:
    // The panel manager activated sub-page Index.
    void TBarManagerChange(int Index);
    // The lyric page's save timer fired: the text goes into the document,
    // which is saved (SaveLyricTelop).
    void FrameLyricLyricChange();

private:
    // Takes the lyric text over, rebuilds the lines from it, times them
    // from the song and saves the document.
    void UpdateLyricTelop();
    // Copies the lyric page's text into the document.
    void TakeLyric();
    // Saves the document when it has a file name and its folder still
    // exists; a failure stays owed and is shown over the window. False when
    // it failed.
    bool SaveDocument();
    // Reads the document from its file; on failure empties it and says so.
    void LoadDocument();
    void ShowStatus(const QString& Text);

    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    std::unique_ptr<TMusicLyricTelop> FLyricTelop;
    TSongData* FSongData = nullptr;
    std::unique_ptr<TMusicLyricTelopLayout> FLayout;
    TMusicProjectItem* FProject = nullptr;
};
