#pragma once
// A settings object bound to host effect items, for the binding tests: two
// numbers on the video-playback effect, one on the standard-drawing effect
// and a text on a script effect.
#include "host/AviUtl2RTTIBind.h"

class TSampleBind : public TAviUtl2RTTIBind
{
    Q_OBJECT
    Q_PROPERTY(double Zoom MEMBER FZoom)
    Q_PROPERTY(double X MEMBER FX)
    Q_PROPERTY(int Alpha MEMBER FAlpha)
    Q_PROPERTY(QString Layers MEMBER FLayers)
    Q_PROPERTY(QString Memo MEMBER FMemo)
public:
    TSampleBind()
    {
        SetAviEffect(QStringLiteral("映像再生"));
        AddFloat(QStringLiteral("拡大率"), QStringLiteral("Zoom"), 0, 100);
        AddFloat(QStringLiteral("X"), QStringLiteral("X"), -100, 100);
        SetAviEffect(QStringLiteral("標準描画"));
        AddFloat(QStringLiteral("透明度"), QStringLiteral("alpha"), 0, 100);
        SetAviEffect(QStringLiteral("Quillmar"));
        AddStr(QStringLiteral("レイヤー"), QStringLiteral("Layers"));
    }

    bool AcceptObject(ObjectHandle Obj) override
    {
        ++Asked;
        return !Refuse && TAviUtl2RTTIBind::AcceptObject(Obj);
    }

    double FZoom = -1;
    double FX = -1;
    int FAlpha = -1;
    QString FLayers = QStringLiteral("unset");
    QString FMemo = QStringLiteral("not bound");
    bool Refuse = false;
    int Asked = 0;
};
