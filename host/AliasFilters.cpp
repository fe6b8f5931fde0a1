/*
 * Writes the filter sections: each SaveToAlias first lets the base item write its part, then the
 * shared effect-name key, then the keys read from its model, stopping early when the model is
 * absent. Eye and talk states pass through FillEmptyStates before AddStates writes them as five
 * named keys, while song mouths are written as they are. FillEmptyStates alternates a downward and
 * an upward pass until neither changes anything.
 */
#include "host/AliasFilters.h"

namespace {

// The key every filter writes its effect name under.
const QString EffectName = QStringLiteral("effect.name");

// The item names of the five states, closed to open.
const char16_t* const StateNames[5] = {u"閉じ", u"ほぼ閉じ", u"半開き", u"ほぼ開き", u"開き"};

// Walks from the open end toward the closed end copying a set value into an empty lower neighbour;
// the skip after a copy limits a value to one slot per pass, so {0,0,0,0,7} becomes {0,0,0,7,7}.
bool DownwardPass(TAliasStates& v)
{
    bool changed = false;
    for (int i = 4; i >= 1; --i) {
        if (v[i] != 0 && v[i - 1] == 0) {
            v[i - 1] = v[i];
            changed = true;
            --i; // a slot filled in this pass is no source in it
        }
    }
    return changed;
}

// The mirror of DownwardPass, copying upward.
bool UpwardPass(TAliasStates& v)
{
    bool changed = false;
    for (int i = 0; i <= 3; ++i) {
        if (v[i] != 0 && v[i + 1] == 0) {
            v[i + 1] = v[i];
            changed = true;
            ++i;
        }
    }
    return changed;
}

// States is taken by value, so filling never changes the caller's set.
void AddStates(TAliasStringList& Strings, TAliasStates States)
{
    FillEmptyStates(States);
    for (int i = 0; i < 5; ++i)
        Strings.AddKeyValue(QString::fromUtf16(StateNames[i]), States[i]);
}

} // namespace

void FillEmptyStates(TAliasStates& States)
{
    // Each pass spreads a value by one slot, so a value set at one end needs
    // four; run the double pass until it changes nothing rather than a fixed
    // number of times.
    for (;;) {
        // Both passes run every round, downward first, so a gap between two values takes the upper
        // one: {3,0,0,0,5} becomes {3,3,0,5,5}, then {3,3,5,5,5}, then stops.
        const bool down = DownwardPass(States);
        const bool up = UpwardPass(States);
        if (!down && !up)
            break;
    }
}

QString TAliasManagerFilterPsd::InversionName(qint32 Inversion)
{
    switch (Inversion) {
    case 1: return QStringLiteral("左右反転");
    case 2: return QStringLiteral("上下反転");
    case 3: return QStringLiteral("上下左右反転");
    default: return QStringLiteral("標準");
    }
}

void TAliasManagerFilterPsd::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar PSD View"));
    // The file name is written even when no configuration is set.
    Strings.AddKeyValue(QStringLiteral("PSDファイル"), FPSDFileName);
    if (!FPSDConfig)
        return;
    Strings.AddKeyValue(QStringLiteral("反転"), InversionName(FPSDConfig->Base()->Inversion()));
    Strings.AddKeyValue(QStringLiteral("服装データ"), FPSDConfig->Dress()->LayerStr());
}

void TAliasManagerFilterEyeSyncBlink::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar 目パチ"));
    const IAliasEyeSyncBlink* e = FEyeSyncBlink;
    if (!e)
        return;
    Strings.AddKeyFloat(QStringLiteral("間隔（秒）"), e->EyeInterval(), 2);
    Strings.AddKeyFloat(QStringLiteral("速度（秒）"), e->EyeSpeed(), 2);
    // The "none" value is written apart and is not part of the filled set; GetEyes 1 to 5 fill
    // slots 0 to 4.
    Strings.AddKeyValue(QStringLiteral("無し"), e->Eye0());
    AddStates(Strings, {e->GetEyes(1), e->GetEyes(2), e->GetEyes(3), e->GetEyes(4), e->GetEyes(5)});
}

void TAliasManagerFilterLipSyncTalk::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar 口パク（トーク）"));
    const IAliasLipSyncTalk* t = FLipSyncTalk;
    if (!t)
        return;
    Strings.AddKeyValue(QStringLiteral("参照レイヤー"), t->Layer());
    Strings.AddKeyFloat(QStringLiteral("速度（秒）"), t->MouthSpeed(), 2);
    Strings.AddKeyValue(QStringLiteral("無し"), t->Mouth0());
    AddStates(Strings, {t->GetMouths(1), t->GetMouths(2), t->GetMouths(3), t->GetMouths(4), t->GetMouths(5)});
}

void TAliasManagerFilterLipSyncSong::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar 口パク（ソング）"));
    const IAliasLipSyncSong* s = FLipSyncSong;
    if (!s)
        return;
    Strings.AddKeyValue(QStringLiteral("参照レイヤー"), s->Layer());
    Strings.AddKeyFloat(QStringLiteral("速度（秒）"), s->MouthSpeed(), 2);
    // Seven mouths, GetMouths 0 to 6, written without filling empty ones.
    static const char16_t* const names[7] = {u"通常", u"あ", u"い", u"う", u"え", u"お", u"ん"};
    for (int i = 0; i < 7; ++i)
        Strings.AddKeyValue(QString::fromUtf16(names[i]), s->GetMouths(i));
}

void TAliasManagerFilterFace::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar 表情"));
    // Always the same text: "0,0" followed by a fixed suffix.
    Strings.AddKeyValue(QStringLiteral("表情"), QStringLiteral("%1,%2").arg(0).arg(0) + QStringLiteral(",瞬間移動,0"));
}

void TAliasManagerFilterPSDAnime::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar PSDAnime"));
    if (FAnime) {
        Strings.AddKeyValue(QStringLiteral("種類"), FAnime->StyleStr());
        Strings.AddKeyFloat(QStringLiteral("間隔（秒）"), FAnime->Interval(), 2);
        Strings.AddKeyFloat(QStringLiteral("速度（秒）"), FAnime->Speed(), 2);
        Strings.AddKeyValue(QStringLiteral("データ"), FAnime->PatternStr());
    }
    // Anime and PSD are each optional and written independently.
    if (FPSD)
        Strings.AddKeyValue(QStringLiteral("PSDファイル"), FPSD->Base()->PSDFile());
}

void TAliasManagerFilterPianoRoll::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar PianoRoll"));
    if (!FPianoRoll)
        return;
    Strings.AddKeyValue(QStringLiteral("ピアノロールファイル"), FPianoRoll->PianoRollFileName());
    Strings.AddKeyFloat(QStringLiteral("表示倍率"), FPianoRoll->Config()->Scale(), 2);
}

void TAliasManagerFilterLyricTelop::SaveToAlias(TAliasStringList& Strings)
{
    TAliasManagerFilterItem::SaveToAlias(Strings);
    Strings.AddKeyValue(EffectName, QStringLiteral("Quillmar LyricTelop"));
    // The music file name is written even without a telop model.
    Strings.AddKeyValue(QStringLiteral("音楽ファイル"), FMusicFileName);
    if (FLyricTelop)
        Strings.AddKeyValue(QStringLiteral("歌詞テロップファイル"), FLyricTelop->LyricTelopFileName());
}
