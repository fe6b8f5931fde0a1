#include "music/render/MusicPianoRollConfig.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <array>

namespace {

int FloorDiv7(int i)
{
    return i >= 0 ? i / 7 : -((-i + 6) / 7);
}

int Mod7(int i)
{
    return i - FloorDiv7(i) * 7;
}

} // namespace

int WhiteIndexToKey(int i)
{
    static constexpr std::array<int, 7> steps = {0, 2, 4, 5, 7, 9, 11};
    return 60 + 12 * FloorDiv7(i) + steps[size_t(Mod7(i))];
}

bool HasBlackKeyAfter(int i)
{
    switch (Mod7(i)) {
    case 0: case 1: case 3: case 4: case 5: return true;
    default: return false;
    }
}

int TMusicPianoRollConfig::LogicalToPixelX(double X) const
{
    return platform::RoundSaturated((X - ViewLeft()) * FScale + (FBaseWidth - FBaseWidth * FScale) * 0.5);
}

int TMusicPianoRollConfig::LogicalToPixelY(double Y) const
{
    return platform::RoundSaturated((Y - ViewTop()) * FScale + (FBaseHeight - FBaseHeight * FScale) * 0.5);
}

int TMusicPianoRollConfig::TimeToLogicalY(double Sec) const
{
    return platform::RoundSaturated(Sec * FTimeScale);
}

TRect TMusicPianoRollConfig::LogicalPixcelToRect(double X, double Y, double W, double H) const
{
    return TRect{LogicalToPixelX(X), LogicalToPixelY(Y), LogicalToPixelX(X + W), LogicalToPixelY(Y + H)};
}

void TMusicPianoRollConfig::LogicalPointToPixelPoint(QPoint& P) const
{
    P = QPoint(LogicalToPixelX(P.x()), LogicalToPixelY(P.y()));
}

void TMusicPianoRollConfig::LogicalRectToPixelRect(TRect& R) const
{
    R = TRect{LogicalToPixelX(R.Left), LogicalToPixelY(R.Top), LogicalToPixelX(R.Right), LogicalToPixelY(R.Bottom)};
}

void TMusicPianoRollConfig::LogicalPolygonToPixelPolygon(const TMusicPianoRollLogicalPolygon& Src,
                                                         std::vector<QPoint>& Dst) const
{
    if (Src.empty() || Dst.size() < Src.size())
        return;
    for (size_t i = 0; i < Src.size(); ++i)
        Dst[i] = QPoint(LogicalToPixelX(Src[i].X), LogicalToPixelY(Src[i].Y));
}

int TMusicPianoRollConfig::BaseKey() const
{
    // White key -KeyShift (counted from C4) lies at the centre. A shift far
    // past the 75 white keys of the MIDI range shows as a number past it,
    // not as an overflow.
    return WhiteIndexToKey(int(std::clamp(-qint64(FKeyShift), qint64(-10000), qint64(10000))));
}

void TMusicPianoRollConfig::SetBaseKey(int Value)
{
    // The white key at or below each of the twelve notes of an octave.
    static constexpr int whiteOf[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    const int key = std::clamp(Value, 0, 127);
    const int octave = key / 12 - 5; // C4 is 60
    FKeyShift = -(octave * 7 + whiteOf[key % 12]);
}
