#pragma once
// Draws the piano-roll document at a song second into the full-HD picture
// of the render base, back to front: background, key lanes, beat lines,
// white keys, black keys, notes, strike marks, struck keys. The style of the
// document's settings chooses the vertical renderer (keyboard along the
// bottom) or the horizontal one (keyboard along the left edge). Colours are
// rebuilt for every picture; the key layout only when the settings it is
// made from change. Either way a settings change shows on the next picture.
#include "music/render/AviUtl2Render.h"
#include "music/render/MusicPianoRollKeys.h"
#include "music/render/MusicPianoRollPainters.h"

#include <memory>
#include <optional>

class TMusicPianoRoll;

class TMusicPianoRollRenderV
{
public:
    TMusicPianoRollRenderV();
    ~TMusicPianoRollRenderV();

    void BuildLayout(TMusicPianoRoll* Data);
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, double Sec);
    const TMusicPianoRollVKeyList* Keys() const { return FKeys.get(); }
    void SetCulling(bool Value);

private:
    // Created in this order.
    std::unique_ptr<TMusicPianoRollRenderVPiano> FPiano;
    std::unique_ptr<TMusicPianoRollRenderVNote> FNote;
    std::unique_ptr<TMusicPianoRollVKeyList> FKeys;
    std::unique_ptr<TMusicPianoRollRenderVBeat> FBeat;
    std::unique_ptr<TMusicPianoRollRenderVKeyStrike> FStrike;
};

class TMusicPianoRollRenderH
{
public:
    TMusicPianoRollRenderH();
    ~TMusicPianoRollRenderH();

    void BuildLayout(TMusicPianoRoll* Data);
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, double Sec);
    const TMusicPianoRollHKeyList* Keys() const { return FKeys.get(); }
    void SetCulling(bool Value);

private:
    // Created in this order.
    std::unique_ptr<TMusicPianoRollHKeyList> FKeys;
    std::unique_ptr<TMusicPianoRollRenderHPiano> FPiano;
    std::unique_ptr<TMusicPianoRollRenderHBeat> FBeat;
    std::unique_ptr<TMusicPianoRollRenderHNote> FNote;
    std::unique_ptr<TMusicPianoRollRenderHKeyStrike> FStrike;
};

class TMusicPianoRollRender : public TAviUtl2Render
{
public:
    TMusicPianoRollRender();
    ~TMusicPianoRollRender() override;

    // The document to draw; not owned.
    void SetPianoRoll(TMusicPianoRoll* Value) { FPianoRoll = Value; }

    // Rebuilds the document's colours and the layout of its style.
    void BuildLayout();
    // Clears the picture, rebuilds colours (and the layout when its settings
    // changed since it was built), and draws the document at Sec (only the
    // background without a document).
    void Render(double Sec) override;

    const TMusicPianoRollRenderV* RenderV() const { return FRenderV.get(); }
    const TMusicPianoRollRenderH* RenderH() const { return FRenderH.get(); }
    // On by default; off draws shapes that lie wholly outside the picture
    // too (for comparing the two pictures).
    void SetCulling(bool Value);

private:
    // The settings the key layout is made from.
    struct TLayoutSettings
    {
        const TMusicPianoRollConfig* Config;
        int Style, BaseWidth, BaseHeight, KeyShift, KeyBottomMargin, WhiteKeyWidth, WhiteKeyHeight, WhiteKeyMargin,
            BlackKeyWidth, BlackKeyHeight, BlackKeyTopOffset, StrikeMarkOffsetY;
        bool operator==(const TLayoutSettings&) const = default;
    };
    TLayoutSettings LayoutSettings() const;

    TMusicPianoRoll* FPianoRoll = nullptr;
    // What the layout was last built from; nothing before the first build.
    std::optional<TLayoutSettings> FBuiltFrom;
    std::unique_ptr<TMusicPianoRollRenderV> FRenderV;
    std::unique_ptr<TMusicPianoRollRenderH> FRenderH;
};
