#pragma once
// The settings of a piano-roll picture, the one mapping from the piano
// roll's logical coordinates to bitmap pixels, and the key numbering of its
// keyboard (white key number to key).
//
// Logical space: the origin is the centre of a BaseWidth x BaseHeight
// picture, x grows to the right and y downwards. Scale zooms about that
// centre; sizes given in bitmap pixels (pen widths, StrikeMarkSize) are never
// scaled. Colours are TColor values $00BBGGRR.
#include "host/AliasModels.h"
#include "persistence/BitmapEx.h"
#include "persistence/RTTIPersistent.h"
#include "platform/SystemColors.h"

#include <QPoint>

#include <vector>

using platform::TColor;

// A point of the logical space.
struct TMusicPianoRollLogicalPoint
{
    int X = 0;
    int Y = 0;

    static TMusicPianoRollLogicalPoint Create(int AX, int AY) { return {AX, AY}; }
    bool operator==(const TMusicPianoRollLogicalPoint&) const = default;
};

using TMusicPianoRollLogicalPolygon = std::vector<TMusicPianoRollLogicalPoint>;

// The key numbering of the keyboard: the key of white key number i counted
// from C4 (0 is C4, 1 D4, -1 B3), and whether a black key follows white key
// number i (after C, D, F, G and A).
int WhiteIndexToKey(int i);
bool HasBlackKeyAfter(int i);

// The accessors of one stored setting.
#define QM_PIANOROLL_SETTING(Type, Name)                                                                            \
    Type Name() const { return F##Name; }                                                                          \
    void Set##Name(Type Value) { F##Name = Value; }

class TMusicPianoRollConfig : public TRTTIPersistentIni, public IAliasPianoRollConfig
{
    Q_OBJECT
public:
    // Vertical: keyboard along the bottom, notes fall onto it; horizontal:
    // keyboard along the left edge, notes move left onto it.
    enum class TMusicPianoRollStyle { prsVertical, prsHorizontal };
    Q_ENUM(TMusicPianoRollStyle)
    enum class TMusicPianoRollStrikeMarkStyle { smCircle, smRect };
    Q_ENUM(TMusicPianoRollStrikeMarkStyle)
    enum class TColorGradientStyle { cgsLinear, cgsStep };
    Q_ENUM(TColorGradientStyle)
    // How multi-coloured items are coloured.
    enum class TColorVariation {
        cvTrackDOS,
        cvTrackRainbow,
        cvTrackSoft,
        cvTrackDark,
        cvKeyDOS,
        cvKeyRainbow,
        cvKeyScaleC_Blue,
        cvKeyLowDarkHighLight,
        cvKeyWhiteBrightBlackDark,
        cvKeyTwelveTone,
        cvKeyOctaveBand,
        cvKeyPitchGradient,
    };
    Q_ENUM(TColorVariation)

private:
    // In this order in the settings text.
    Q_PROPERTY(TMusicPianoRollStyle Style MEMBER FStyle)
    Q_PROPERTY(double Scale MEMBER FScale)
    Q_PROPERTY(double TimeScale MEMBER FTimeScale)
    Q_PROPERTY(int BaseWidth MEMBER FBaseWidth)
    Q_PROPERTY(int BaseHeight MEMBER FBaseHeight)
    Q_PROPERTY(int KeyShift MEMBER FKeyShift)
    Q_PROPERTY(int KeyBottomMargin MEMBER FKeyBottomMargin)
    Q_PROPERTY(int WhiteKeyWidth MEMBER FWhiteKeyWidth)
    Q_PROPERTY(int WhiteKeyHeight MEMBER FWhiteKeyHeight)
    Q_PROPERTY(int WhiteKeyMargin MEMBER FWhiteKeyMargin)
    Q_PROPERTY(int WhiteKeyFillColor MEMBER FWhiteKeyFillColor)
    Q_PROPERTY(int WhiteKeyPenColor MEMBER FWhiteKeyPenColor)
    Q_PROPERTY(int WhiteKeyPenWidth MEMBER FWhiteKeyPenWidth)
    Q_PROPERTY(int BlackKeyWidth MEMBER FBlackKeyWidth)
    Q_PROPERTY(int BlackKeyHeight MEMBER FBlackKeyHeight)
    Q_PROPERTY(int BlackKeyTopOffset MEMBER FBlackKeyTopOffset)
    Q_PROPERTY(int BlackKeyPadding MEMBER FBlackKeyPadding)
    Q_PROPERTY(int BlackKeyFillColor MEMBER FBlackKeyFillColor)
    Q_PROPERTY(int BlackKeyPenColor MEMBER FBlackKeyPenColor)
    Q_PROPERTY(int BlackKeyPenWidth MEMBER FBlackKeyPenWidth)
    Q_PROPERTY(int LaneWhiteKeyColor MEMBER FLaneWhiteKeyColor)
    Q_PROPERTY(int LaneBlackKeyColor MEMBER FLaneBlackKeyColor)
    Q_PROPERTY(int NoteOffset MEMBER FNoteOffset)
    Q_PROPERTY(bool NoteMultiColor MEMBER FNoteMultiColor)
    Q_PROPERTY(int NoteFillColor MEMBER FNoteFillColor)
    Q_PROPERTY(int NotePenColor MEMBER FNotePenColor)
    Q_PROPERTY(int NotePenWidth MEMBER FNotePenWidth)
    Q_PROPERTY(bool StrikeMarkView MEMBER FStrikeMarkView)
    Q_PROPERTY(TMusicPianoRollStrikeMarkStyle StrikeMarkStyle MEMBER FStrikeMarkStyle)
    Q_PROPERTY(int StrikeMarkSize MEMBER FStrikeMarkSize)
    Q_PROPERTY(bool StrikeMarkMultiColor MEMBER FStrikeMarkMultiColor)
    Q_PROPERTY(int StrikeMarkFillColor MEMBER FStrikeMarkFillColor)
    Q_PROPERTY(int StrikeMarkPenColor MEMBER FStrikeMarkPenColor)
    Q_PROPERTY(int StrikeMarkPenWidth MEMBER FStrikeMarkPenWidth)
    Q_PROPERTY(int StrikeMarkOffsetY MEMBER FStrikeMarkOffsetY)
    Q_PROPERTY(bool StrikeKeyView MEMBER FStrikeKeyView)
    Q_PROPERTY(bool StrikeKeyMultiColor MEMBER FStrikeKeyMultiColor)
    Q_PROPERTY(int StrikeKeyFillColor MEMBER FStrikeKeyFillColor)
    Q_PROPERTY(int StrikeKeyPenColor MEMBER FStrikeKeyPenColor)
    Q_PROPERTY(int StrikeKeyPenWidth MEMBER FStrikeKeyPenWidth)
    Q_PROPERTY(bool PianoWhiteKeyView MEMBER FPianoWhiteKeyView)
    Q_PROPERTY(bool PianoBlackKeyView MEMBER FPianoBlackKeyView)
    Q_PROPERTY(bool NoteView MEMBER FNoteView)
    Q_PROPERTY(bool LaneView MEMBER FLaneView)
    Q_PROPERTY(bool BeatView MEMBER FBeatView)
    Q_PROPERTY(TColorVariation ColorVariation MEMBER FColorVariation)
    Q_PROPERTY(TColorGradientStyle ColorGradientStyle MEMBER FColorGradientStyle)
    // The settings grid's names for two settings above, in the units the
    // grid shows; never written to the file themselves.
    Q_PROPERTY(int BaseKey READ BaseKey WRITE SetBaseKey STORED false)
    Q_PROPERTY(int WhiteKeyBottomMargin READ KeyBottomMargin WRITE SetKeyBottomMargin STORED false)

public:
    // Sets the defaults.
    explicit TMusicPianoRollConfig(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QM_PIANOROLL_SETTING(TMusicPianoRollStyle, Style)
    // The display scale about the picture centre; also the filter's scale.
    double Scale() const override { return FScale; }
    void SetScale(double Value) { FScale = Value; }
    // Logical pixels per second of song time.
    QM_PIANOROLL_SETTING(double, TimeScale)
    QM_PIANOROLL_SETTING(int, BaseWidth)
    QM_PIANOROLL_SETTING(int, BaseHeight)
    // Shift of the keyboard in whole white keys (0 puts C4 at the centre).
    QM_PIANOROLL_SETTING(int, KeyShift)
    // The MIDI note number of the white key KeyShift puts at the centre
    // (60 with no shift). Setting a black key centres the white key below
    // it; numbers outside 0 to 127 are taken as the nearest of those.
    int BaseKey() const;
    void SetBaseKey(int Value);
    // Vertical: from the bottom view edge up to the keyboard's top edge;
    // horizontal: from the left view edge to the note base line.
    QM_PIANOROLL_SETTING(int, KeyBottomMargin)
    QM_PIANOROLL_SETTING(int, WhiteKeyWidth)
    QM_PIANOROLL_SETTING(int, WhiteKeyHeight)
    QM_PIANOROLL_SETTING(int, WhiteKeyMargin)
    QM_PIANOROLL_SETTING(TColor, WhiteKeyFillColor)
    QM_PIANOROLL_SETTING(TColor, WhiteKeyPenColor)
    QM_PIANOROLL_SETTING(int, WhiteKeyPenWidth)
    QM_PIANOROLL_SETTING(int, BlackKeyWidth)
    QM_PIANOROLL_SETTING(int, BlackKeyHeight)
    QM_PIANOROLL_SETTING(int, BlackKeyTopOffset)
    // The dark frame around each black key (vertical style).
    QM_PIANOROLL_SETTING(int, BlackKeyPadding)
    QM_PIANOROLL_SETTING(TColor, BlackKeyFillColor)
    QM_PIANOROLL_SETTING(TColor, BlackKeyPenColor)
    QM_PIANOROLL_SETTING(int, BlackKeyPenWidth)
    QM_PIANOROLL_SETTING(TColor, LaneWhiteKeyColor)
    QM_PIANOROLL_SETTING(TColor, LaneBlackKeyColor)
    // Added to the note base line (vertical: down, horizontal: right).
    QM_PIANOROLL_SETTING(int, NoteOffset)
    QM_PIANOROLL_SETTING(bool, NoteMultiColor)
    QM_PIANOROLL_SETTING(TColor, NoteFillColor)
    QM_PIANOROLL_SETTING(TColor, NotePenColor)
    QM_PIANOROLL_SETTING(int, NotePenWidth)
    QM_PIANOROLL_SETTING(bool, StrikeMarkView)
    QM_PIANOROLL_SETTING(TMusicPianoRollStrikeMarkStyle, StrikeMarkStyle)
    // Half the mark's side or diameter, in bitmap pixels.
    QM_PIANOROLL_SETTING(int, StrikeMarkSize)
    QM_PIANOROLL_SETTING(bool, StrikeMarkMultiColor)
    QM_PIANOROLL_SETTING(TColor, StrikeMarkFillColor)
    QM_PIANOROLL_SETTING(TColor, StrikeMarkPenColor)
    // 0 draws no outline.
    QM_PIANOROLL_SETTING(int, StrikeMarkPenWidth)
    // Distance of the mark's centre from the key's end opposite its top.
    QM_PIANOROLL_SETTING(int, StrikeMarkOffsetY)
    QM_PIANOROLL_SETTING(bool, StrikeKeyView)
    QM_PIANOROLL_SETTING(bool, StrikeKeyMultiColor)
    QM_PIANOROLL_SETTING(TColor, StrikeKeyFillColor)
    QM_PIANOROLL_SETTING(TColor, StrikeKeyPenColor)
    // 0 draws no outline.
    QM_PIANOROLL_SETTING(int, StrikeKeyPenWidth)
    QM_PIANOROLL_SETTING(bool, PianoWhiteKeyView)
    QM_PIANOROLL_SETTING(bool, PianoBlackKeyView)
    QM_PIANOROLL_SETTING(bool, NoteView)
    QM_PIANOROLL_SETTING(bool, LaneView)
    QM_PIANOROLL_SETTING(bool, BeatView)
    QM_PIANOROLL_SETTING(TColorVariation, ColorVariation)
    // Stored and edited only; no drawing reads it.
    QM_PIANOROLL_SETTING(TColorGradientStyle, ColorGradientStyle)

    // The logical view: half sizes truncate towards zero.
    int HalfWidth() const { return FBaseWidth / 2; }
    int HalfHeight() const { return FBaseHeight / 2; }
    int ViewLeft() const { return -HalfWidth(); }
    int ViewRight() const { return HalfWidth(); }
    int ViewTop() const { return -HalfHeight(); }
    int ViewBottom() const { return HalfHeight(); }

    int LogicalToPixelX(double X) const;
    int LogicalToPixelY(double Y) const;
    // Song seconds to logical pixels: along y in the vertical style, along x
    // in the horizontal one.
    int TimeToLogicalY(double Sec) const;
    // The pixel rectangle of the logical rectangle at (X, Y) of W x H.
    TRect LogicalPixcelToRect(double X, double Y, double W, double H) const;
    void LogicalPointToPixelPoint(QPoint& P) const;
    // Each edge on its own, so an inverted rectangle stays inverted.
    void LogicalRectToPixelRect(TRect& R) const;
    // Writes the mapped points of Src into the first elements of Dst; nothing
    // when Src is empty or Dst is shorter than Src.
    void LogicalPolygonToPixelPolygon(const TMusicPianoRollLogicalPolygon& Src, std::vector<QPoint>& Dst) const;
    // Nothing to clear: the settings are the whole object.
    void Clear() {}

private:
    TMusicPianoRollStyle FStyle = TMusicPianoRollStyle::prsVertical;
    double FScale = 1.0;
    double FTimeScale = 200.0;
    int FBaseWidth = 1920;
    int FBaseHeight = 1080;
    int FKeyShift = 0;
    int FKeyBottomMargin = 200;
    int FWhiteKeyWidth = 40;
    int FWhiteKeyHeight = 160;
    int FWhiteKeyMargin = 2;
    TColor FWhiteKeyFillColor = 0xFFFFFF;
    TColor FWhiteKeyPenColor = 0x000000;
    int FWhiteKeyPenWidth = 0;
    int FBlackKeyWidth = 24;
    int FBlackKeyHeight = 96;
    int FBlackKeyTopOffset = 0;
    int FBlackKeyPadding = 2;
    TColor FBlackKeyFillColor = 0x000000;
    TColor FBlackKeyPenColor = 0x000000;
    int FBlackKeyPenWidth = 0;
    TColor FLaneWhiteKeyColor = 0xF5F5F5;
    TColor FLaneBlackKeyColor = 0xE1E1E1;
    int FNoteOffset = 0;
    bool FNoteMultiColor = false;
    TColor FNoteFillColor = 0x0000FF;
    TColor FNotePenColor = 0x000000;
    int FNotePenWidth = 0;
    bool FStrikeMarkView = false;
    TMusicPianoRollStrikeMarkStyle FStrikeMarkStyle = TMusicPianoRollStrikeMarkStyle::smCircle;
    int FStrikeMarkSize = 16;
    bool FStrikeMarkMultiColor = false;
    TColor FStrikeMarkFillColor = 0x0000FF;
    TColor FStrikeMarkPenColor = 0x000000;
    int FStrikeMarkPenWidth = 0;
    int FStrikeMarkOffsetY = 20;
    bool FStrikeKeyView = false;
    bool FStrikeKeyMultiColor = false;
    TColor FStrikeKeyFillColor = 0x0000FF;
    TColor FStrikeKeyPenColor = 0x000000;
    int FStrikeKeyPenWidth = 0;
    bool FPianoWhiteKeyView = true;
    bool FPianoBlackKeyView = true;
    bool FNoteView = true;
    bool FLaneView = true;
    bool FBeatView = true;
    TColorVariation FColorVariation = TColorVariation::cvTrackDOS;
    TColorGradientStyle FColorGradientStyle = TColorGradientStyle::cgsLinear;
};

#undef QM_PIANOROLL_SETTING

using TMusicPianoRollStyle = TMusicPianoRollConfig::TMusicPianoRollStyle;
using TMusicPianoRollStrikeMarkStyle = TMusicPianoRollConfig::TMusicPianoRollStrikeMarkStyle;
using TColorGradientStyle = TMusicPianoRollConfig::TColorGradientStyle;
using TColorVariation = TMusicPianoRollConfig::TColorVariation;
