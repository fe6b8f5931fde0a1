// The filter sections that read the music tool's documents.
#include "host/AliasFilters.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicPianoRoll.h"
#include "music/MusicSettingsClasses.h"
#include "support/QtPrinters.h"
#include "support/SettingsClassCheck.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each object a base section: SaveSectionsToAlias writes one filter section named 動画ファイル,
// which appears as [n.0] ahead of the music filter added to it.
class TVirtualBase : public TAliasManagerObjectItem
{
public:
    void SaveSectionsToAlias(TAliasStringList& Strings) override
    {
        Strings.AddSectionFilter();
        Strings.AddKeyValue(u"effect.name"_s, u"動画ファイル"_s);
    }
};

} // namespace

TEST(MusicFilters, WritesPianoRollAndLyricTelop)
{
    TMusicPianoRoll roll;
    EXPECT_EQ(roll.Config()->Scale(), 1.0);
    roll.SetFilename(u"/home/u/Quillmar/Music/曲/PianoRoll.Ini"_s);
    // The scale 0.755 is written with two decimals, which is the 表示倍率=0.76 expected below.
    roll.Config()->SetScale(0.755);
    TMusicLyricTelop telop;
    telop.SetFilename(u"/home/u/Quillmar/Music/曲/LyricTelopData.lyrictelop"_s);

    TAliasStringList s;
    TVirtualBase rollObject;
    rollObject.AddPianoRoll()->SetPianoRoll(&roll);
    // Both objects write into the same list, so the second object is numbered [1], and each brings
    // its own layer and frame lines.
    rollObject.SaveToAlias(s);
    TVirtualBase telopObject;
    TAliasManagerFilterLyricTelop* f = telopObject.AddLyricTelop();
    f->SetLyricTelop(&telop);
    f->SetMusicFileName(u"/music/曲.mp3"_s);
    telopObject.SaveToAlias(s);

    EXPECT_EQ(s.Strings(), (QStringList{
        u"[0]"_s, u"layer=2"_s, u"frame=30,110"_s,
        u"[0.0]"_s, u"effect.name=動画ファイル"_s,
        u"[0.1]"_s,
        u"effect.name=Quillmar PianoRoll"_s,
        u"ピアノロールファイル=/home/u/Quillmar/Music/曲/PianoRoll.Ini"_s,
        u"表示倍率=0.76"_s,
        u"[1]"_s, u"layer=2"_s, u"frame=30,110"_s,
        u"[1.0]"_s, u"effect.name=動画ファイル"_s,
        u"[1.1]"_s,
        u"effect.name=Quillmar LyricTelop"_s,
        u"音楽ファイル=/music/曲.mp3"_s,
        u"歌詞テロップファイル=/home/u/Quillmar/Music/曲/LyricTelopData.lyrictelop"_s,
    }));
}

TEST(MusicFilters, MusicSettingsClassesPublishTheirProperties)
{
    // The classes are registered first, so that each name in the list can be found and its
    // published properties checked.
    RegisterMusicSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties({"TMusicPianoRollConfig", "TMusicPianoRoll", "TMusicLyricTelop",
                                                           "TMusicLipSyncItem", "TMusicPianoRollBase", "TMusicPianoRollNoteItemProperties", "TSongInfo", "TSongTempoItem",
                                                           "TSongNoteItemProperties", "TSongTrackItem", "TMusicProjectItem",
                                                           "TMusicAliasSync", "TMusicLyricTelopBase", "TMusicLyricTelopItem",
                                                           "TMusicLyricTelopGroupItem", "TMusicLyricTelopWordItem",
                                                           "TMusicLyricTelopConfigStyle", "TMusicLyricTelopConfigRow"});
}
