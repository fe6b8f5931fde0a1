/*
 * Draws a piano-roll document with one of two renderers, vertical or horizontal, each owning a key
 * list and four painters that share it. The top-level BuildLayout rebuilds the document's colours
 * and the key layout for the current style, then records the settings it used. Render clears the
 * picture and compares those recorded settings with the current ones: if they differ it rebuilds
 * the whole layout, otherwise only the colours. It then lets the renderer of the current style
 * paint the picture. Culling is sent to both renderers, so switching style keeps it.
 */
#include "music/render/MusicPianoRollRender.h"

#include "music/render/MusicPianoRoll.h"

TMusicPianoRollRenderV::TMusicPianoRollRenderV()
    : FPiano(std::make_unique<TMusicPianoRollRenderVPiano>()), FNote(std::make_unique<TMusicPianoRollRenderVNote>()),
      FKeys(std::make_unique<TMusicPianoRollVKeyList>()), FBeat(std::make_unique<TMusicPianoRollRenderVBeat>()),
      FStrike(std::make_unique<TMusicPianoRollRenderVKeyStrike>())
{
}

TMusicPianoRollRenderV::~TMusicPianoRollRenderV() = default;

void TMusicPianoRollRenderV::BuildLayout(TMusicPianoRoll* Data)
{
    FKeys->BuildLayout(Data);
}

void TMusicPianoRollRenderV::Render(QImage* Bitmap, TMusicPianoRoll* Data, double Sec)
{
    // The painters run back to front, so each may cover what an earlier one drew. All of them read
    // FKeys, which BuildLayout must have filled first.
    FBeat->Render(Bitmap, Data, FKeys.get(), Sec);
    FPiano->Render(Bitmap, Data, FKeys.get());
    FNote->Render(Bitmap, Data, FKeys.get(), Sec);
    FStrike->Render(Bitmap, Data, FKeys.get(), Sec);
}

void TMusicPianoRollRenderV::SetCulling(bool Value)
{
    FPiano->SetCulling(Value);
    FNote->SetCulling(Value);
    FBeat->SetCulling(Value);
    FStrike->SetCulling(Value);
}

TMusicPianoRollRenderH::TMusicPianoRollRenderH()
    : FKeys(std::make_unique<TMusicPianoRollHKeyList>()), FPiano(std::make_unique<TMusicPianoRollRenderHPiano>()),
      FBeat(std::make_unique<TMusicPianoRollRenderHBeat>()), FNote(std::make_unique<TMusicPianoRollRenderHNote>()),
      FStrike(std::make_unique<TMusicPianoRollRenderHKeyStrike>())
{
}

TMusicPianoRollRenderH::~TMusicPianoRollRenderH() = default;

void TMusicPianoRollRenderH::BuildLayout(TMusicPianoRoll* Data)
{
    FKeys->BuildLayout(Data);
}

void TMusicPianoRollRenderH::Render(QImage* Bitmap, TMusicPianoRoll* Data, double Sec)
{
    FBeat->Render(Bitmap, Data, FKeys.get(), Sec);
    FPiano->Render(Bitmap, Data, FKeys.get());
    FNote->Render(Bitmap, Data, FKeys.get(), Sec);
    FStrike->Render(Bitmap, Data, FKeys.get(), Sec);
}

void TMusicPianoRollRenderH::SetCulling(bool Value)
{
    FPiano->SetCulling(Value);
    FNote->SetCulling(Value);
    FBeat->SetCulling(Value);
    FStrike->SetCulling(Value);
}

TMusicPianoRollRender::TMusicPianoRollRender()
    : FRenderV(std::make_unique<TMusicPianoRollRenderV>()), FRenderH(std::make_unique<TMusicPianoRollRenderH>())
{
}

TMusicPianoRollRender::~TMusicPianoRollRender() = default;

TMusicPianoRollRender::TLayoutSettings TMusicPianoRollRender::LayoutSettings() const
{
    // FPianoRoll must not be null; both callers check it first. The config's address is part of
    // the snapshot, so switching to another config object with equal values still forces a
    // rebuild.
    const TMusicPianoRollConfig& c = *FPianoRoll->Config();
    return {&c,
            int(c.Style()),
            c.BaseWidth(),
            c.BaseHeight(),
            c.KeyShift(),
            c.KeyBottomMargin(),
            c.WhiteKeyWidth(),
            c.WhiteKeyHeight(),
            c.WhiteKeyMargin(),
            c.BlackKeyWidth(),
            c.BlackKeyHeight(),
            c.BlackKeyTopOffset(),
            c.StrikeMarkOffsetY()};
}

void TMusicPianoRollRender::BuildLayout()
{
    if (!FPianoRoll)
        return;
    FPianoRoll->BuildColor();
    // Every style other than prsVertical takes the horizontal renderer.
    if (FPianoRoll->Config()->Style() == TMusicPianoRollStyle::prsVertical)
        FRenderV->BuildLayout(FPianoRoll);
    else
        FRenderH->BuildLayout(FPianoRoll);
    // FBuiltFrom starts empty and an empty optional never equals a value, so the first Render
    // always builds the layout.
    FBuiltFrom = LayoutSettings();
}

void TMusicPianoRollRender::Render(double Sec)
{
    // The clear comes before the null check, so without a document the picture shows only the
    // background.
    Clear();
    if (!FPianoRoll)
        return;
    // Colours follow the notes and tracks, which may change under the same
    // settings; the key layout depends on the settings alone.
    if (FBuiltFrom == LayoutSettings())
        FPianoRoll->BuildColor();
    else
        BuildLayout();
    if (FPianoRoll->Config()->Style() == TMusicPianoRollStyle::prsVertical)
        FRenderV->Render(&Bitmap(), FPianoRoll, Sec);
    else
        FRenderH->Render(&Bitmap(), FPianoRoll, Sec);
}

void TMusicPianoRollRender::SetCulling(bool Value)
{
    FRenderV->SetCulling(Value);
    FRenderH->SetCulling(Value);
}
