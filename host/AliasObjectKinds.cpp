/*
 * Writes the sections of each alias object kind into a TAliasStringList, after the object header
 * is written elsewhere. Every section starts through BeginSection, which writes a section header
 * and its effect.name line; the kind's key=value items follow. Shared helpers write the video-file
 * items, the placement items and the standard drawing section, so kinds with the same layout write
 * the same text. A sound or picture with no model row still writes both of its section headers.
 * The face object gets its parts list from a maker installed through SetAliasFacePartsFactory, or
 * falls back to plain text.
 */
#include "host/AliasObjectKinds.h"

#include "persistence/IniValueCodec.h"

#include "host/AliasFilters.h"
#include "host/ScriptText.h"
#include "host/SoundDuration.h"

#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Key of the first item in every section. It names the effect that the section holds.
const QString EffectName = u"effect.name"_s;

// The header comes first because AddSectionFilter raises the list's section number, so each call
// opens the next numbered section of the current object.
void BeginSection(TAliasStringList& Strings, const QString& Effect)
{
    Strings.AddSectionFilter();
    Strings.AddKeyValue(EffectName, Effect);
}

// "%.3f,%.3f" followed by ",再生範囲,0".
QString PlayRange(double Start, double End)
{
    // Both ends are written with three decimals. For example, Start 0 and End 12.3456 give
    // "0.000,12.346,再生範囲,0".
    return FormatAliasFloat(Start, 3) + u',' + FormatAliasFloat(End, 3) + u",再生範囲,0"_s;
}

// Each key gets the value 0 at two decimals ("Key=0.00"), in the order given.
void AddZeros(TAliasStringList& Strings, std::initializer_list<const char16_t*> Keys)
{
    for (const char16_t* key : Keys)
        Strings.AddKeyFloat(QString::fromUtf16(key), 0, 2);
}

// The nine placement keys of a drawing section, in the order they are
// written.
const std::initializer_list<const char16_t*> PlacementKeys = {
    u"X", u"Y", u"Z", u"中心X", u"中心Y", u"中心Z", u"X軸回転", u"Y軸回転", u"Z軸回転"};

// The two sections of a video file: the file from its start, and a drawing
// section in its neutral placement.
// The items of a video-file section that plays FileName from its start.
void AddVideoFileItems(TAliasStringList& Strings, const QString& FileName)
{
    // The play range here is fixed text and is not derived from the file's length.
    Strings.AddKeyValue(u"再生位置"_s, u"0.000,33333.300,再生範囲,0"_s);
    Strings.AddKeyFloat(u"再生速度"_s, 100, 2);
    Strings.AddKeyValue(u"ファイル"_s, FileName);
    Strings.AddKeyValue(u"トラック"_s, 0);
    Strings.AddKeyValue(u"ループ再生"_s, 0);
    Strings.AddKeyValue(u"音声付き"_s, 0);
    Strings.AddKeyValue(u"YUV"_s, QString());
}

// The items of a drawing section; a picture carries its group right after
// its position.
void AddPlacementItems(TAliasStringList& Strings, const IAliasPlacement& p, const qint32* Group = nullptr)
{
    // Scale and aspect ratio use three decimals. The other numeric placement values use two.
    Strings.AddKeyFloat(u"X"_s, p.X(), 2);
    Strings.AddKeyFloat(u"Y"_s, p.Y(), 2);
    Strings.AddKeyFloat(u"Z"_s, p.Z(), 2);
    // When a Group pointer is passed, the "Group=" line comes between Z and 中心X. Without it, the
    // section has no group line.
    if (Group)
        Strings.AddKeyValue(u"Group"_s, *Group);
    Strings.AddKeyFloat(u"中心X"_s, p.CenterX(), 2);
    Strings.AddKeyFloat(u"中心Y"_s, p.CenterY(), 2);
    Strings.AddKeyFloat(u"中心Z"_s, p.CenterZ(), 2);
    Strings.AddKeyFloat(u"X軸回転"_s, p.RotateX(), 2);
    Strings.AddKeyFloat(u"Y軸回転"_s, p.RotateY(), 2);
    Strings.AddKeyFloat(u"Z軸回転"_s, p.RotateZ(), 2);
    Strings.AddKeyFloat(u"拡大率"_s, p.Scale(), 3);
    Strings.AddKeyFloat(u"縦横比"_s, p.AspectRatio(), 3);
    Strings.AddKeyFloat(u"透明度"_s, p.Transparent(), 2);
    Strings.AddKeyValue(u"合成モード"_s, p.BlendMode());
}

// Shared by the video file and the virtual base. The drawing section has all nine placement keys
// at 0, scale 100, and aspect ratio and transparency 0.
void SaveVideoSections(TAliasStringList& Strings, const QString& FileName)
{
    BeginSection(Strings, u"動画ファイル"_s);
    AddVideoFileItems(Strings, FileName);

    BeginSection(Strings, u"映像再生"_s);
    AddZeros(Strings, PlacementKeys);
    Strings.AddKeyFloat(u"拡大率"_s, 100, 3);
    Strings.AddKeyFloat(u"縦横比"_s, 0, 3);
    Strings.AddKeyFloat(u"透明度"_s, 0, 2);
}

// The drawing section of the dialogue objects; only the zoom differs.
void SaveStandardDrawing(TAliasStringList& Strings, double Zoom)
{
    // This matches the neutral video drawing plus a blend-mode line. The zoom takes two decimals
    // here, so Zoom 100 gives "拡大率=100.00".
    BeginSection(Strings, u"標準描画"_s);
    AddZeros(Strings, PlacementKeys);
    Strings.AddKeyFloat(u"拡大率"_s, Zoom, 2);
    Strings.AddKeyFloat(u"縦横比"_s, 0, 3);
    Strings.AddKeyFloat(u"透明度"_s, 0, 2);
    Strings.AddKeyValue(u"合成モード"_s, u"通常モード"_s);
}

// Without a maker from the character module: the list text as given.
class TAliasFacePartsText : public IAliasFaceParts
{
public:
    // Fallback list: the text is stored and returned unchanged, with no parsing.
    QString FacePartsText() const override { return FText; }
    void SetFacePartsText(const QString& Text) override { FText = Text; }

private:
    QString FText;
};

// Null until a maker is installed. It is read only in the face object's constructor, so a change
// affects only face objects created afterwards.
TAliasFacePartsFactory gFacePartsFactory = nullptr;

} // namespace

// ---------------------------------------------------------------------------

QString FormatAliasGeneralFloat(double Value)
{
    return FormatIniFloat(Value);
}

QString AliasFileTitle(const QString& FileName)
{
    return QFileInfo(FileName).completeBaseName();
}

void SetAliasFacePartsFactory(TAliasFacePartsFactory Factory)
{
    // Passing nullptr makes face objects created later fall back to the plain text list.
    gFacePartsFactory = Factory;
}

// ---------------------------------------------------------------------------
// Sound

void TAliasManagerObjectSound::SaveSectionsToAlias(TAliasStringList& Strings)
{
    // Both section headers are still written, empty, so any section appended after this object's
    // sections gets the same number as it would with a sound.
    if (!FSound) {
        BeginSection(Strings, u"音声ファイル"_s);
        BeginSection(Strings, u"音声再生"_s);
        return;
    }
    // The duration is measured from the file on every write, so the play range follows the file as
    // it is now.
    const double d = GetSoundDuration(FSound->FileName());
    BeginSection(Strings, u"音声ファイル"_s);
    Strings.AddKeyValue(u"再生位置"_s, PlayRange(0, d));
    Strings.AddKeyFloat(u"再生速度"_s, FSound->PlaySpeed(), 2);
    Strings.AddKeyValue(u"ファイル"_s, FSound->FileName());
    Strings.AddKeyValue(u"トラック"_s, FSound->Track());
    Strings.AddKeyValue(u"ループ再生"_s, FSound->PlayLoop());

    BeginSection(Strings, u"音声再生"_s);
    // One volume point per frame point: start, the fade positions, end.
    const QString v = FormatAliasFloat(FSound->Volume(), 3);
    const QString z = FormatAliasFloat(0, 3);
    const QString move = u",直線移動,0"_s;
    QString volume;
    // Mode 1 ramps up from 0, mode 2 ramps down to 0 and mode 3 does both; any other mode writes
    // the single volume. With Volume 80, mode 3 gives "0.000,80.000,80.000,0.000,直線移動,0" and mode
    // 0 gives "80.000".
    switch (FSound->FadeMode()) {
    case 1: volume = z + u',' + v + u',' + v + move; break;
    case 2: volume = v + u',' + v + u',' + z + move; break;
    case 3: volume = z + u',' + v + u',' + v + u',' + z + move; break;
    default: volume = v; break;
    }
    Strings.AddKeyValue(u"音量"_s, volume);
    Strings.AddKeyFloat(u"左右"_s, FSound->Pan(), 2);
}

// ---------------------------------------------------------------------------
// Picture

void TAliasManagerObjectPicture::SaveSectionsToAlias(TAliasStringList& Strings)
{
    // A missing picture row still yields both section headers, so the section numbering stays the
    // same.
    if (!FPicture) {
        BeginSection(Strings, u"画像ファイル"_s);
        BeginSection(Strings, u"映像再生"_s);
        return;
    }
    const IAliasPictureItem& p = *FPicture;
    BeginSection(Strings, u"画像ファイル"_s);
    Strings.AddKeyValue(u"ファイル"_s, p.FileName());
    Strings.AddKeyValue(u"表示番号"_s, 0);
    Strings.AddKeyValue(u"連番ファイル"_s, 0);

    BeginSection(Strings, u"映像再生"_s);
    // The group is copied into a local so that its address can be passed. The non-null pointer is
    // what makes AddPlacementItems write the group line.
    const qint32 group = p.Group();
    AddPlacementItems(Strings, p, &group);
}

// ---------------------------------------------------------------------------
// Plain audio

void TAliasManagerNormalAudio::SaveSectionsToAlias(TAliasStringList& Strings)
{
    BeginSection(Strings, u"音声ファイル"_s);
    Strings.AddKeyValue(u"再生位置"_s, PlayRange(FStartPos, FEndPos));
    // These items are fixed text. "100.00" is what AddKeyFloat gives for 100 at two decimals.
    Strings.AddKeyValue(u"再生速度"_s, u"100.00"_s);
    Strings.AddKeyValue(u"ファイル"_s, FFileName);
    Strings.AddKeyValue(u"トラック"_s, u"0"_s);
    Strings.AddKeyValue(u"ループ再生"_s, u"0"_s);

    BeginSection(Strings, u"音声再生"_s);
    // Volume is written with two decimals here, while the sound object writes its volume with
    // three.
    Strings.AddKeyFloat(u"音量"_s, FVolume, 2);
    Strings.AddKeyFloat(u"左右"_s, FPan, 2);
}

// ---------------------------------------------------------------------------
// Dialogue input and display

void TAliasManagerScriptSerifInput::SaveSectionsToAlias(TAliasStringList& Strings)
{
    BeginSection(Strings, u"セリフ入力@Quillmar_Script"_s);
    // ReplaceLineBreaks runs before AddKeyValue, and AddKeyValue also turns any remaining line
    // break into backslash and n.
    Strings.AddKeyValue(u"セリフ"_s, ReplaceLineBreaks(FSerif));
    // The input object's drawing has zoom 0, while the display object writes the same section with
    // zoom 100.
    SaveStandardDrawing(Strings, 0);
}

QString TAliasManagerScriptSerifOutput::DisplayScript() const
{
    // Each "\\n" piece is the two characters backslash and n, not a line break. With LayerView 3,
    // the script begins "<?\nlocal layer=3\n\n" written with those two characters.
    return u"<?\\n"_s + u"local layer="_s + QString::number(FLayerView) + u"\\n\\n"_s
           + u"local func = obj.module(\"Quillmar_Module\")\\n"_s + u"mes(func.get_text(layer));\\n"_s + u"?>\\n"_s;
}

void TAliasManagerScriptSerifOutput::SaveSectionsToAlias(TAliasStringList& Strings)
{
    BeginSection(Strings, u"テキスト"_s);
    Strings.AddKeyFloat(u"サイズ"_s, 40, 2);
    AddZeros(Strings, {u"字間", u"行間", u"表示速度"});
    Strings.AddKeyValue(u"フォント"_s, u"Yu Gothic UI"_s);
    Strings.AddKeyValue(u"文字色"_s, u"ffffff"_s);
    Strings.AddKeyValue(u"影・縁色"_s, u"000000"_s);
    Strings.AddKeyValue(u"文字装飾"_s, u"標準文字"_s);
    Strings.AddKeyValue(u"文字揃え"_s, u"中央揃え[中]"_s);
    Strings.AddKeyValue(u"B"_s, 0);
    Strings.AddKeyValue(u"I"_s, 0);
    Strings.AddKeyValue(u"テキスト"_s, DisplayScript());
    // The first key is the host's own, cut short as it is.
    for (const char16_t* key : {u"文字毎に個別オブジェク", u"自動スクロール", u"移動座標上に表示", u"オブジェクトの長さを自動調節"})
        Strings.AddKeyValue(QString::fromUtf16(key), 0);
    SaveStandardDrawing(Strings, 100);
}

// ---------------------------------------------------------------------------
// Song, costume layers, face

void TAliasManagerScriptSong::SaveSectionsToAlias(TAliasStringList& Strings)
{
    BeginSection(Strings, u"ソング入力@Quillmar_Script"_s);
    Strings.AddKeyValue(u"ファイル"_s, FFileName);
    // The track line is written only when a lip-sync row is set. Otherwise the section holds only
    // the file.
    if (FLipSync)
        Strings.AddKeyValue(u"トラック"_s, FLipSync->TrackIndex());
}

void TAliasManagerScriptDress::SaveSectionsToAlias(TAliasStringList& Strings)
{
    BeginSection(Strings, u"服装設定@Quillmar_Script"_s);
    Strings.AddKeyValue(u"服装"_s, EscapeScriptText(FDressStr));
}

// The list comes from the installed maker if there is one, and otherwise from the plain text list.
TAliasManagerScriptFace::TAliasManagerScriptFace(QObject* parent)
    : TAliasManagerObjectItem(parent),
      FFaces(gFacePartsFactory ? gFacePartsFactory() : std::make_unique<TAliasFacePartsText>())
{
}

TAliasManagerScriptFace::~TAliasManagerScriptFace() = default;

void TAliasManagerScriptFace::SaveSectionsToAlias(TAliasStringList& Strings)
{
    BeginSection(Strings, u"表情設定@Quillmar_Script"_s);
    Strings.AddKeyValue(u"表情"_s, EscapeScriptText(FaceStr()));
}

// ---------------------------------------------------------------------------
// Video file, virtual base

void TAliasManagerObjectVideoFile::SaveSectionsToAlias(TAliasStringList& Strings)
{
    SaveVideoSections(Strings, FFileName);
}

QString TAliasManagerInputBase::FileName() const
{
    // For example, Caption "C:/clips/Scene.x.avi", 1920 by 1080, MaxSec 12.5, Rate 30 and Scale 1
    // give "Scene.x:1920_1080_12.5_30_1" plus the extension. Only the caption's last extension is
    // dropped.
    return AliasFileTitle(FCaption) + u':' + QString::number(FWidth) + u'_' + QString::number(FHeight) + u'_'
           + FormatAliasGeneralFloat(FMaxSec) + u'_' + QString::number(FRate) + u'_' + QString::number(FScale)
           + u".quillmarbase"_s;
}

void TAliasManagerInputBase::SaveSectionsToAlias(TAliasStringList& Strings)
{
    SaveVideoSections(Strings, FileName());
}

// ---------------------------------------------------------------------------
// Costume as video

void TAliasManagerObjectPsd::SaveSectionsToAlias(TAliasStringList& Strings)
{
    // The filters of an earlier write go: each write appends them afresh
    // from the costume as it is now.
    for (TAliasManagerFilterItem* filter : std::as_const(FOwnFilters))
        DeleteFilter(filter);
    // Clearing after the deletions leaves FOwnFilters listing only the filters this write creates.
    FOwnFilters.clear();

    // b is null when no costume is set or the costume has no base. In that case, the video section
    // gets no items, and the drawing section is written as a bare header before the early return,
    // with no filters.
    IAliasPSDConfigBase* b = FPSDConfig ? FPSDConfig->Base() : nullptr;
    BeginSection(Strings, u"動画ファイル"_s);
    if (b)
        AddVideoFileItems(Strings, b->PSDFile());
    BeginSection(Strings, u"映像再生"_s);
    if (!b)
        return;
    AddPlacementItems(Strings, *b);
    Strings.AddKeyFloat(u"音量"_s, b->Volume(), 2);

    // Filters are created in a fixed order: blink, talk, song, one per animation, one per face
    // element, then the PSD view.
    if (b->EyeStyle() > 0) {
        auto* f = AddEyeSyncBlink();
        f->SetEyeSyncBlink(FPSDConfig->EyeSyncBlink());
        FOwnFilters << f;
    }
    if (b->LipStyle() > 0) {
        auto* f = AddLipSyncTalk();
        f->SetLipSyncTalk(FPSDConfig->LipSyncTalk());
        FOwnFilters << f;
    }
    if (b->SongStyle() > 0) {
        auto* f = AddLipSyncSong();
        f->SetLipSyncSong(FPSDConfig->LipSyncSong());
        FOwnFilters << f;
    }
    if (IAliasPSDAnimeList* animes = FPSDConfig->Animes()) {
        for (qsizetype i = 0; i < animes->AnimeCount(); ++i) {
            IAliasPSDAnime* anime = animes->GetAnimes(i);
            // An animation with no patterns gets no filter.
            if (anime->PatternCount() == 0)
                continue;
            auto* f = AddPSDAnime();
            f->SetPSD(FPSDConfig);
            f->SetAnime(anime);
            FOwnFilters << f;
        }
    }
    if (b->FaceStyle() > 0) {
        // One face filter is made per costume element. With no element list, no face filter is
        // made even when the face style is on.
        const qsizetype n = FElements ? FElements->ElementCount() : 0;
        for (qsizetype i = 0; i < n; ++i)
            FOwnFilters << AddFace();
    }
    // The view filter is created on every write that gets past the null check, after all the
    // others.
    auto* view = AddPSD();
    view->SetPSDConfig(FPSDConfig);
    FOwnFilters << view;
}
