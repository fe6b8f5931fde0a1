#include "music/render/MusicPianoRollConfig.h"

#include "platform/Numeric.h"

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
