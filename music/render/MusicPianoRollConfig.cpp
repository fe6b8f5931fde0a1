#include "music/render/MusicPianoRollConfig.h"

#include "music/render/MusicPianoRollKeys.h"

#include <algorithm>

#include <cmath>
#include <limits>

int RoundToInt32(double Value)
{
    if (std::isnan(Value))
        return 0;
    constexpr double lo = double(std::numeric_limits<int>::min());
    constexpr double hi = double(std::numeric_limits<int>::max());
    if (Value <= lo)
        return std::numeric_limits<int>::min();
    if (Value >= hi)
        return std::numeric_limits<int>::max();
    // The default rounding mode: to nearest, ties to even.
    return int(std::nearbyint(Value));
}

int TruncToInt32(double Value)
{
    if (std::isnan(Value))
        return 0;
    constexpr double lo = double(std::numeric_limits<int>::min());
    constexpr double hi = double(std::numeric_limits<int>::max());
    if (Value <= lo)
        return std::numeric_limits<int>::min();
    if (Value >= hi)
        return std::numeric_limits<int>::max();
    return int(Value);
}

int TMusicPianoRollConfig::LogicalToPixelX(double X) const
{
    return RoundToInt32((X - ViewLeft()) * FScale + (FBaseWidth - FBaseWidth * FScale) * 0.5);
}

int TMusicPianoRollConfig::LogicalToPixelY(double Y) const
{
    return RoundToInt32((Y - ViewTop()) * FScale + (FBaseHeight - FBaseHeight * FScale) * 0.5);
}

int TMusicPianoRollConfig::TimeToLogicalY(double Sec) const
{
    return RoundToInt32(Sec * FTimeScale);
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
