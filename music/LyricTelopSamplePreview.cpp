/*
 * Helpers around the single preview window of the lyric, style and row pages, held in a QPointer.
 * The window is made on demand under Owner and shown with a renderer. On leaving a page its place
 * is saved and it is hidden. A sample line is laid out on the renderer's picture and handed to it,
 * and the window is freed when the renderer goes.
 */
#include "music/LyricTelopSamplePreview.h"

#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopRender.h"

TFormMusicPreview* ShowLyricTelopSamplePreview(QPointer<TFormMusicPreview>& Preview, QWidget* Owner,
                                               TAviUtl2Render* Render)
{
    // A QPointer reads as null once its window has been destroyed (for example together with
    // Owner), so a fresh window is made in that case too.
    if (!Preview) {
        Preview = new TFormMusicPreview(Owner);
        Preview->setWindowTitle(LyricTelopPreviewTitle);
        Preview->SetBoundFileName(LyricTelopPreviewBoundFile);
    }
    Preview->SetRender(Render);
    Preview->show();
    return Preview;
}

void HideLyricTelopSamplePreview(TFormMusicPreview* Preview)
{
    if (!Preview)
        return;
    Preview->PositionSave();
    Preview->hide();
}

void DrawLyricTelopSample(TMusicLyricTelopTestRender& Render, TMusicLyricTelopItem& Line,
                          TMusicLyricTelopConfigStyleList* Styles, TMusicLyricTelopConfigRowList* Rows)
{
    const int w = Render.Width();
    const int h = Render.Height();
    // Width and height come from the renderer, so the line is laid out for exactly the picture it
    // will be drawn on.
    Line.LayoutAndRender(w, h, Styles, Rows);
    // The sample sits on the bottom row whatever the row settings say.
    Line.LayoutWords(0, h / 2, w, h, TMusicLyricTelopAlign::mlaCenter);
    Render.SetLyric(&Line);
}

void FreeLyricTelopSamplePreview(QPointer<TFormMusicPreview>& Preview)
{
    // The QPointer is cleared before the delete, so it no longer names the window while that
    // window is being destroyed.
    TFormMusicPreview* preview = Preview;
    Preview = nullptr;
    delete preview;
}
