#pragma once
// The preview window of the music tool: shows what a renderer (a piano roll
// or a lyric telop) draws at a time of the song, and plays it in real time.
// A time line in thirtieths of a second, play and stop, step buttons that
// move the time while held, and the time label. Closing the window hides it
// (its place is saved) and stops playback; the page that made it frees it.
#include "music/MMTimer.h"
#include "music/MusicPreviewForm.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <functional>

class TAviUtl2Render;
class TSongData;

// Draws the renderer's picture fitted into its area, centred, black around.
class TMusicPreviewPaintBox : public TPreviewPaintBox
{
    Q_OBJECT
public:
    explicit TMusicPreviewPaintBox(QWidget* AOwner = nullptr);
    ~TMusicPreviewPaintBox() override;

    // The renderer shown (not owned); null shows a black area.
    void SetRender(TAviUtl2Render* Value) { FRender = Value; }

protected:
    // Black, then the renderer's picture scaled by the smaller of the two
    // ratios (the sizes rounded, halves to even) and centred.
    void DrawBuffer(QImage& Buffer) override;

private:
    TAviUtl2Render* FRender = nullptr;
};

// A caption panel that works as a button: click, press and release.
class TMusicPreviewPanel : public QLabel
{
    Q_OBJECT
public:
    TMusicPreviewPanel(const QString& Caption, QWidget* AOwner);

    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender)> OnMouseDown;
    std::function<void(QObject* Sender)> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

enum TFormMusicPreviewButtonType { btNil, btLeft, btRight };

class TFormMusicPreview : public TMusicPreviewForm
{
    Q_OBJECT
public:
    // Step of the step buttons per button-timer tick.
    static constexpr quint32 StepMs = 33;
    // Track-bar positions per second.
    static constexpr int TrackFramesPerSec = 30;

    explicit TFormMusicPreview(QObject* AOwner = nullptr);
    ~TFormMusicPreview() override;

    // The renderer to show (not owned); also moves the track bar.
    void SetRender(TAviUtl2Render* Value);
    // Moves to Sec (a negative time counts as 0) and draws it.
    void SetPositionSec(double Sec);
    // Accepted and ignored: the renderer holds what it draws.
    void SetSongData(TSongData* Value);
    // The length of the time line: MaxSec x 30 track positions, 0 for a
    // length not above 0.
    void SetMaxSec(double MaxSec);
    // Draws the current position again (after the renderer's content
    // changed).
    void View();

    quint32 PositionMs() const { return FPositionMs; }
    TFormMusicPreviewButtonType BtnType() const { return FBtnType; }
    TMusicPreviewPaintBox* PaintBox() const { return FPaintBox; }
    TMMTimer* Timer() const { return FTimer; }

    // Handlers of the window's parts, public so that the owner and the
    // tests can drive them as the controls do.
    void TrackBar1Change();
    void PanelPlayClick();
    void PanelStopClick();
    void PanelLeftMouseDown();
    void PanelLeftMouseUp();
    void PanelRightMouseDown();
    void PanelRightMouseUp();
    void TimerMouseDownTimer();

    QWidget* Panel1;
    QSlider* TrackBar1;
    QWidget* Panel2;
    QLabel* PanelTime;
    TMusicPreviewPanel* PanelStop;
    TMusicPreviewPanel* PanelPlay;
    TMusicPreviewPanel* PanelLeft;
    TMusicPreviewPanel* PanelRight;
    QTimer* TimerMouseDown;

protected:
    // Restores the place and shows the start of the time line.
    void FormShow() override;
    // Saves the place, stops playback and hides the window.
    void FormClose(TCloseAction& Action) override;

private:
    void FormCreate();
    void FormDestroy();
    // The track bar follows the position (without reporting a change).
    void MoveTrackBar();
    // The time label, the renderer's picture of the position, a repaint.
    void DrawPosition();
    void PlayStep();

    TAviUtl2Render* FRender = nullptr;
    TMusicPreviewPaintBox* FPaintBox = nullptr;
    TMMTimer* FTimer = nullptr;
    TFormMusicPreviewButtonType FBtnType = btNil;
    quint32 FPositionMs = 0;
    bool FUpdatingUI = false;
};

// "mm:ss:zzz" of a position in milliseconds.
QString FormatPreviewTime(quint32 PositionMs);
