// The explorer's sound and picture rows and the alias files built from them.
#include "explorer/ExplorerFileItem.h"
#include "explorer/ExplorerSettingsClasses.h"
#include "host/AliasBuilders.h"
#include "support/AliasManagerFixture.h"
#include "support/SettingsClassCheck.h"
#include "support/SimHost.h"
#include "support/WavBuilder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A mono 8-bit WAV at 8000 samples per second: one byte per 1/8000 s.
QByteArray WavOfBytes(quint32 Bytes)
{
    // With one byte for each 1/8000 s, the data size sets the length: 80000 bytes last 10 s, 20000
    // bytes 2.5 s, 66400 bytes 8.3 s.
    return wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(Bytes)});
}

class ExplorerAliasTest : public AliasManagerTest
{
protected:
    void TearDown() override
    {
        // The host is released before the base fixture's own TearDown runs, so it goes before what
        // that fixture set up is torn down.
        FHost.reset();
        AliasManagerTest::TearDown();
    }

public:
    // The host runs at Fps frames per second (none attached: 30).
    void RunAt(int Fps)
    {
        // 30 is the rate with no host attached, so no host is made for it.
        if (Fps == 30)
            return;
        // Scale stays 1, so Rate alone is the number of frames per second, and EditHandle is set
        // to this host's handle.
        FHost = std::make_unique<TSimHost>();
        FHost->Rate = Fps;
        FHost->Scale = 1;
        EditHandle = FHost->Handle();
    }

    // The object lines of the file the builder saved, up to its first
    // section.
    QString FrameLine() const
    {
        // Answers the first CRLF-split line starting with "frame=", or an empty string when there
        // is none.
        for (const QString& l : QString::fromUtf8(SavedBytes()).split(u"\r\n"_s))
            if (l.startsWith(u"frame="_s))
                return l;
        return QString();
    }
    QString Item(const QString& Key) const
    {
        for (const QString& l : QString::fromUtf8(SavedBytes()).split(u"\r\n"_s))
            if (l.startsWith(Key + u'='))
                return l.mid(Key.size() + 1);
        return u"<none>"_s;
    }

    std::unique_ptr<TSimHost> FHost;
};

} // namespace

TEST(ExplorerRows, DefaultsAndRegisteredClasses)
{
    // New sound rows play at full volume and speed, centred, without loop or fade; their fade
    // lengths still default to 2 s each.
    const TExplorerFileSoundItem s;
    EXPECT_EQ(s.FileName(), QString());
    EXPECT_EQ(s.Volume(), 100);
    EXPECT_EQ(s.Pan(), 0);
    EXPECT_EQ(s.PlaySpeed(), 100);
    EXPECT_EQ(s.PlayLoop(), 0);
    EXPECT_EQ(s.Track(), 0);
    EXPECT_EQ(s.FadeMode(), 0);
    EXPECT_EQ(s.FadeIn(), 2);
    EXPECT_EQ(s.FadeOut(), 2);

    const TExplorerFilePicturelItem p;
    for (double v : {p.X(), p.Y(), p.Z(), p.Transparent(), p.RotateX(), p.RotateY(), p.RotateZ(), p.AspectRatio(),
                     p.CenterX(), p.CenterY(), p.CenterZ()})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(p.Scale(), 100);
    EXPECT_EQ(p.BlendMode(), u"通常"_s);
    EXPECT_EQ(p.Group(), 1);

    RegisterExplorerSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties(
        {"TExplorerFileItem", "TExplorerFileSoundItem", "TExplorerFilePicturelItem"});
}

TEST_F(ExplorerAliasTest, SoundGoldenFileFromTheFileRoad)
{
    TExplorerFileSoundItem row;
    // 80000 bytes make a 10 s sound, which is 300 frames at the default 30 frames per second.
    row.FFileName = WriteFile(u"音/ten.wav"_s, WavOfBytes(80000));
    row.FVolume = 80;
    row.FPan = 10;
    row.FPlaySpeed = 150;
    row.FTrack = 1;
    row.FPlayLoop = 1;
    // Mode 3 fades both ways: 2 s in ends at frame 60 and 3 s out begins at 300 - 90 = 210, which
    // gives frame=0,60,210,300 and the four-point volume 0, 80, 80, 0 below.
    row.FFadeMode = 3;
    row.FFadeIn = 2;
    row.FFadeOut = 3;

    const QString file = MakeSoundAlias(&row);
    EXPECT_EQ(file, GetAppFolderRoot() + u"Temp/Temp.object"_s);
    EXPECT_EQ(ReadFile(file), Crlf(R"(
[0]
layer=0
frame=0,60,210,300
[0.0]
effect.name=音声ファイル
再生位置=0.000,10.000,再生範囲,0
再生速度=150.00
ファイル=%1
トラック=1
ループ再生=1
[0.1]
effect.name=音声再生
音量=0.000,80.000,80.000,0.000,直線移動,0
左右=10.00
)").arg(row.FFileName).toUtf8());
}

TEST_F(ExplorerAliasTest, SoundLengthsAt30And60FramesPerSecond)
{
    struct Case { int fps; quint32 bytes; const char* frame; };
    const Case cases[] = {
        {30, 80000, "frame=0,300"},   // 10 s
        {60, 80000, "frame=0,600"},
        {30, 20000, "frame=0,75"},    // 2.5 s
        {60, 20000, "frame=0,150"},
        // 8.3 s: 8.3 / (1/30) is 249.00000000000003 in doubles, still 249
        {30, 66400, "frame=0,249"},
        {60, 66400, "frame=0,498"},
        // a part of a frame is a whole frame
        {30, 80, "frame=0,1"},
        {60, 1, "frame=0,1"},
        {30, 0, "frame=0,0"},
    };
    // The host is released and HostEditShutdown called after each case, so the next one starts
    // without it. Lengths round up to whole frames: 80 bytes are 0.01 s, which is 0.3 frames at
    // 30, counted as one.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.bytes << " bytes");
        RunAt(c.fps);
        TExplorerFileSoundItem row;
        row.FFileName = WriteFile(u"s%1.wav"_s.arg(c.bytes), WavOfBytes(c.bytes));
        MakeSoundAlias(&row);
        EXPECT_EQ(FrameLine(), QString::fromUtf8(c.frame));
        FHost.reset();
        HostEditShutdown();
    }
}

TEST_F(ExplorerAliasTest, FadesNearAndPastTheEndsOfTheSound)
{
    struct Case { int mode; double in, out; const char* frame; const char* volume; };
    // The volume lines: v1 rises over a fade-in only, v2 falls over a fade-out only, and v3 does
    // both; each one ends with the move kind and a 0.
    const char* v1 = "0.000,100.000,100.000,直線移動,0";
    const char* v2 = "100.000,100.000,0.000,直線移動,0";
    const char* v3 = "0.000,100.000,100.000,0.000,直線移動,0";
    // All cases use a 10 s, 300-frame sound at 30 frames per second; mode 1 fades in, 2 fades out,
    // 3 does both, and 0 keeps the volume fixed. With {3, 7, 7} the fade-in ends at frame 210 and
    // the fade-out would begin at 300 - 210 = 90, so that point is raised to 210.
    const Case cases[] = {
        {0, 2, 2, "frame=0,300", "100.000"},
        // modes outside 0-3 fade nothing
        {4, 2, 2, "frame=0,300", "100.000"},
        {-1, 2, 2, "frame=0,300", "100.000"},
        {1, 0.5, 2, "frame=0,15,300", v1},
        {2, 2, 3, "frame=0,210,300", v2},
        {3, 2, 3, "frame=0,60,210,300", v3},
        // near the ends
        {3, 0, 0, "frame=0,0,300,300", v3},
        {3, 10, 10, "frame=0,300,300,300", v3},
        // past the ends: clamped into the object
        {1, 12, 2, "frame=0,300,300", v1},
        {2, 2, 12, "frame=0,0,300", v2},
        // a negative fade counts as none
        {1, -1, 2, "frame=0,0,300", v1},
        {2, 2, -1, "frame=0,300,300", v2},
        {3, -5, -5, "frame=0,0,300,300", v3},
        // overlapping fades: the fade-out never comes before the fade-in
        {3, 7, 7, "frame=0,210,210,300", v3},
        {3, 12, 12, "frame=0,300,300,300", v3},
        // halves round to the even frame: 0.05 s is 1.5 frames, 0.15 s 4.5
        // frames, 10 - 0.15 s 295.5 frames
        {1, 0.05, 2, "frame=0,2,300", v1},
        {1, 0.15, 2, "frame=0,4,300", v1},
        {2, 2, 0.15, "frame=0,296,300", v2},
    };
    TExplorerFileSoundItem row;
    row.FFileName = WriteFile(u"ten.wav"_s, WavOfBytes(80000));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " in " << c.in << " out " << c.out);
        row.FFadeMode = c.mode;
        row.FFadeIn = c.in;
        row.FFadeOut = c.out;
        MakeSoundAlias(&row);
        EXPECT_EQ(FrameLine(), QString::fromUtf8(c.frame));
        EXPECT_EQ(Item(u"音量"_s), QString::fromUtf8(c.volume));
        // Whatever the mode, the two lines agree: a moving volume has one
        // point per frame point, a fixed one goes with start and end only.
        const qsizetype points = FrameLine().count(u',') + 1;
        const QStringList volume = Item(u"音量"_s).split(u',');
        // A moving volume holds one number per frame point plus the move kind and its 0, hence
        // size minus 2; a fixed volume is a single number.
        if (volume.size() > 1)
            EXPECT_EQ(volume.size() - 2, points);
        else
            EXPECT_EQ(points, 2);
    }
}

// A file that cannot be read counts as 0 s long, so every frame point and both ends of the play
// range collapse to 0.
TEST_F(ExplorerAliasTest, FadesOfASoundThatCannotBeMeasured)
{
    TExplorerFileSoundItem row;
    row.FFileName = HomePath(u"missing.wav"_s);
    row.FFadeMode = 3;
    MakeSoundAlias(&row);
    EXPECT_EQ(FrameLine(), u"frame=0,0,0,0"_s);
    EXPECT_EQ(Item(u"再生位置"_s), u"0.000,0.000,再生範囲,0"_s);
}

// At 60 frames per second the 10 s sound is 600 frames: 0.5 s in ends at frame 30, and 3 s out
// begins at 600 - 180 = 420.
TEST_F(ExplorerAliasTest, FadeInAt60FramesPerSecond)
{
    RunAt(60);
    TExplorerFileSoundItem row;
    row.FFileName = WriteFile(u"ten.wav"_s, WavOfBytes(80000));
    row.FFadeMode = 3;
    row.FFadeIn = 0.5;
    row.FFadeOut = 3;
    MakeSoundAlias(&row);
    EXPECT_EQ(FrameLine(), u"frame=0,30,420,600"_s);
}

// The builder starts from scratch: the name and the two audio entries set here are gone, one entry
// is left, and an empty row yields a zero-length object.
TEST_F(ExplorerAliasTest, SoundBuilderReplacesWhatTheBuilderHeld)
{
    AliasManager->SetObjectName(u"A"_s);
    AliasManager->AddAudio();
    AliasManager->AddAudio();
    TExplorerFileSoundItem row;
    MakeSoundAlias(&row);
    EXPECT_EQ(AliasManager->Count(), 1);
    EXPECT_EQ(AliasManager->ObjectName(), QString());
    EXPECT_TRUE(SavedBytes().startsWith("[0]\r\nlayer=0\r\nframe=0,0\r\n"));
}

TEST_F(ExplorerAliasTest, PictureGoldenFileFromTheFileRoad)
{
    TExplorerFilePicturelItem row;
    row.FFileName = u"/pictures/絵.png"_s;
    row.FX = 10.5;
    row.FY = -20;
    row.FCenterX = 1;
    row.FCenterY = 2;
    row.FCenterZ = 3;
    row.FRotateZ = 45;
    row.FScale = 150;
    row.FAspectRatio = -0.25;
    row.FTransparent = 30;
    row.FBlendMode = u"加算"_s;
    row.FGroup = 2;

    const QString file = MakePictureAlias(&row);
    EXPECT_EQ(file, GetAppFolderRoot() + u"Temp/Temp.object"_s);
    // A picture has no length of its own and is given 3 s, which is 90 frames; rotations that are
    // not set come out as 0.00, scale and aspect ratio take three decimals, and the other numbers
    // take two.
    EXPECT_EQ(ReadFile(file), Crlf(R"(
[0]
layer=0
frame=0,90
[0.0]
effect.name=画像ファイル
ファイル=/pictures/絵.png
表示番号=0
連番ファイル=0
[0.1]
effect.name=映像再生
X=10.50
Y=-20.00
Z=0.00
Group=2
中心X=1.00
中心Y=2.00
中心Z=3.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=45.00
拡大率=150.000
縦横比=-0.250
透明度=30.00
合成モード=加算
)").toUtf8());
}

TEST_F(ExplorerAliasTest, PictureSpansThreeSecondsAt30And60FramesPerSecond)
{
    // Three seconds at each rate: 90 frames at 30 and 180 at 60.
    for (const auto& [fps, frame] : {std::pair{30, "frame=0,90"}, std::pair{60, "frame=0,180"}}) {
        SCOPED_TRACE(fps);
        RunAt(fps);
        TExplorerFilePicturelItem row;
        MakePictureAlias(&row);
        EXPECT_EQ(FrameLine(), QString::fromUtf8(frame));
        FHost.reset();
        HostEditShutdown();
    }
}
