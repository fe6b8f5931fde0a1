/*
 * Binds the costume's settings to host effect items and gives numbered access to the eye and mouth
 * slots. The constructors register each binding: the host item name, the property name and, for
 * numbers, the allowed range. GetEyes, GetMouths and their setters map an index to a field through
 * a switch. An index outside the range reads as 0 and writes nothing.
 */
#include "character/PSDConfigBase.h"

TPSDConfigBase::TPSDConfigBase(QObject* parent) : TAviUtl2RTTIBind(parent)
{
    SetAviEffect(QStringLiteral("映像再生"));
    // Each AddFloat pairs the host's item name with the property name and bounds its value; here X
    // may run from -5000 to 5000.
    AddFloat(QStringLiteral("X"), QStringLiteral("X"), -5000, 5000);
    AddFloat(QStringLiteral("Y"), QStringLiteral("Y"), -5000, 5000);
    AddFloat(QStringLiteral("Z"), QStringLiteral("Z"), -5000, 5000);
    AddFloat(QStringLiteral("中心X"), QStringLiteral("CenterX"), -5000, 5000);
    AddFloat(QStringLiteral("中心Y"), QStringLiteral("CenterY"), -5000, 5000);
    AddFloat(QStringLiteral("中心Z"), QStringLiteral("CenterZ"), -5000, 5000);
    AddFloat(QStringLiteral("X軸回転"), QStringLiteral("RotateX"), -3600, 3600);
    AddFloat(QStringLiteral("Y軸回転"), QStringLiteral("RotateY"), -3600, 3600);
    AddFloat(QStringLiteral("Z軸回転"), QStringLiteral("RotateZ"), -3600, 3600);
    // The scale stays at 0 or more, up to 65535.
    AddFloat(QStringLiteral("拡大率"), QStringLiteral("Scale"), 0, 65535);
    AddFloat(QStringLiteral("縦横比"), QStringLiteral("AspectRatio"), -100, 100);
    AddFloat(QStringLiteral("透明度"), QStringLiteral("Transparent"), 0, 100);
    // The blend mode is bound as text, with no range.
    AddStr(QStringLiteral("合成モード"), QStringLiteral("BlendMode"));
}

TCharaPSDDressItem::TCharaPSDDressItem(QObject* parent) : TAviUtl2RTTIBind(parent)
{
    // The dress item binds to a different host effect from the base settings, with the one text
    // item LayerStr.
    SetAviEffect(QStringLiteral("服装設定@Quillmar_Script"));
    AddStr(QStringLiteral("服装"), QStringLiteral("LayerStr"));
}

qint32 TPSDEyeSyncBlinkItem::GetEyes(int Index) const
{
    switch (Index) {
    case 0: return FEye0;
    case 1: return FEye1;
    case 2: return FEye2;
    case 3: return FEye3;
    case 4: return FEye4;
    case 5: return FEye5;
    // 0 is also the value of an empty slot, so an index outside the range looks like an unset slot
    // to callers.
    default: return 0;
    }
}

void TPSDEyeSyncBlinkItem::SetEyes(int Index, qint32 Value)
{
    switch (Index) {
    case 0: FEye0 = Value; break;
    case 1: FEye1 = Value; break;
    case 2: FEye2 = Value; break;
    case 3: FEye3 = Value; break;
    case 4: FEye4 = Value; break;
    case 5: FEye5 = Value; break;
    default: break;
    }
}

qint32 TPSDLipSyncTalkItem::GetMouths(int Index) const
{
    switch (Index) {
    case 0: return FMouth0;
    case 1: return FMouth1;
    case 2: return FMouth2;
    case 3: return FMouth3;
    case 4: return FMouth4;
    case 5: return FMouth5;
    default: return 0;
    }
}

void TPSDLipSyncTalkItem::SetMouths(int Index, qint32 Value)
{
    switch (Index) {
    case 0: FMouth0 = Value; break;
    case 1: FMouth1 = Value; break;
    case 2: FMouth2 = Value; break;
    case 3: FMouth3 = Value; break;
    case 4: FMouth4 = Value; break;
    case 5: FMouth5 = Value; break;
    default: break;
    }
}

qint32 TPSDLipSyncSongItem::GetMouths(int Index) const
{
    switch (Index) {
    // Index 0 is the resting mouth; 1 to 6 are the vowels A, I, U, E, O and N, in that order.
    case 0: return FMouthNon;
    case 1: return FMouthA;
    case 2: return FMouthI;
    case 3: return FMouthU;
    case 4: return FMouthE;
    case 5: return FMouthO;
    case 6: return FMouthN;
    default: return 0;
    }
}

void TPSDLipSyncSongItem::SetMouths(int Index, qint32 Value)
{
    switch (Index) {
    case 0: FMouthNon = Value; break;
    case 1: FMouthA = Value; break;
    case 2: FMouthI = Value; break;
    case 3: FMouthU = Value; break;
    case 4: FMouthE = Value; break;
    case 5: FMouthO = Value; break;
    case 6: FMouthN = Value; break;
    // Index 6 reaches MouthN, the last of the seven slots; any other index falls through to the
    // default and changes nothing.
    default: break;
    }
}
