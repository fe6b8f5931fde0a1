#pragma once
// Drawing telop lines into a renderer's picture: a line without motion, a
// line whose characters change colour from left to right as each group's
// time passes, the renderer of a whole document, the renderer of one sample
// line, and the track palette of the telop preview.
#include "music/render/AviUtl2Render.h"
#include "platform/SystemColors.h"

#include <QImage>

class TMusicLyricTelop;
class TMusicLyricTelopItem;

// The line in its colour before the wipe, when Sec lies in its row's time
// window (from StartOffset before its start to just before EndOffset after
// its end). Nothing without a row list.
void DrawLyricLineStatic(QImage& Target, double Sec, TMusicLyricTelopItem* Line);
// The same window; each group's lyric and ruby are wiped from their leftmost
// to their rightmost pixel as Sec runs from the group's start to its end.
void DrawLyricLineColorWipe(QImage& Target, double Sec, TMusicLyricTelopItem* Line);

class TMusicLyricTelopRender : public TAviUtl2Render
{
public:
    TMusicLyricTelopRender() = default;

    // The document (not owned).
    void SetLyricTelop(TMusicLyricTelop* Value) { FLyricTelop = Value; }
    // Loads the document from FileName (it becomes its Filename).
    void LoadFromFile(const QString& FileName) override;
    // The picture at Sec: every line shown then, laid out on first sight, in
    // document order; lines of track -1 without motion.
    void Render(double Sec) override;

private:
    TMusicLyricTelop* FLyricTelop = nullptr;
};

// Shows one line, laid out by the caller, in its colour before the wipe.
class TMusicLyricTelopTestRender : public TAviUtl2Render
{
public:
    TMusicLyricTelopTestRender() = default;

    // Stores the line (not owned) and draws it.
    void SetLyric(TMusicLyricTelopItem* Value);
    void LoadFromFile(const QString& FileName) override;
    void RenderLyric();

private:
    TMusicLyricTelopItem* FLyric = nullptr;
};

// The colour of a track in the telop preview: 14 colours in turn, a negative
// index counting as 0.
platform::TColor TrackIndexToColor(int Index);
// Black or white, whichever reads better on the track's colour.
platform::TColor ContrastTextColor(int Index);
