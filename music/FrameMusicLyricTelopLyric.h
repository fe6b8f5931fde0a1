#pragma once
// The lyric sub-page of the lyric-telop page: the lyric edit, one telop line
// per text line. The line under the caret is shown in a preview window in
// the default style and row (never the document's), and the page is told to
// take the text over and save it one second after the last edit, or, while
// the user keeps typing, at the latest a few seconds after the first edit
// not saved yet.
#include "music/FormMusicPreview.h"
#include "music/MusicLyricTelopMemo.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class TMusicLyricTelopConfigRowList;
class TMusicLyricTelopConfigStyleList;
class TMusicLyricTelopItem;
class TMusicLyricTelopTestRender;

class TFrameMusicLyricTelopLyric : public QFrame
{
    Q_OBJECT
public:
    // The placeholder of an empty lyric, one text line each.
    static const QStringList PlaceholderLines;

    explicit TFrameMusicLyricTelopLyric(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopLyric() override;

    // The edit's lyric (empty while the placeholder shows).
    QString Lyric() const;
    // Sets the placeholder and then the edit's text; raises nothing.
    void SetLyric(const QString& Value);

    // Makes the preview window when there is none, hands it the sample
    // renderer and shows it.
    void PreviewShow();
    // Saves the place of an existing preview window and hides it.
    void PreviewHide();
    // Hands the existing preview window the sample renderer again.
    void ShowLyric();

    // The save timer fired: it stops and OnLyricChange is raised.
    void TimerSaveTimer();

    // The pause after the last edit that makes the page report it.
    static constexpr int SavePauseMs = 1000;
    // The longest an edit waits for its report while edits keep coming
    // closer than the pause: a user typing steadily never pauses long
    // enough, and a crash or a kill would take everything typed since the
    // last pause.
    static constexpr int LongestSaveWaitMs = 3000;

    TMusicLyricTelopTestRender* Render() const { return FRender.get(); }
    TMusicLyricTelopMemo* MemoLyric() const { return FMemoLyric; }
    // Null before the first PreviewShow.
    TFormMusicPreview* FormPreview() const { return FFormPreview; }
    int LastLyricLine() const { return FLastLyricLine; }

    // Stopped at first; started again by every edit, to fire SavePauseMs
    // after it, or sooner where that is LongestSaveWaitMs after the first
    // edit it has not reported yet (read on platform::GetTickCount64).
    QTimer* TimerSave;
    std::function<void(QObject* Sender)> OnLyricChange;

protected:
    virtual void DoLyricChange();

private:
    // The memo line holding the start of the selection.
    int CaretLine() const;
    // Draws the caret line into the sample renderer and refreshes the
    // preview window.
    void PreviewCaretLine();
    void MemoLyricChange();
    void MemoLyricCaretMove();

    QPointer<TFormMusicPreview> FFormPreview;
    TMusicLyricTelopMemo* FMemoLyric;
    std::unique_ptr<TMusicLyricTelopTestRender> FRender;
    std::unique_ptr<TMusicLyricTelopItem> FLyricItem;
    std::unique_ptr<TMusicLyricTelopConfigStyleList> FStyles;
    std::unique_ptr<TMusicLyricTelopConfigRowList> FRows;
    int FLastLyricLine = 0;
    // When the first edit not reported yet was made (platform ticks).
    quint64 FFirstUnsavedTick = 0;
};
