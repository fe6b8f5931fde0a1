// Which file a music project's song comes from, and when its song text file
// (the cache beside the music file) is written, without a window.
#include "music/MusicProject.h"
#include "music/MusicSongLoader.h"
#include "music/song/SongData.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A one-track MIDI file holding a single note of the given key; the key shows which file the song
// was read from.
QByteArray OneNoteSong(int Key)
{
    using namespace smf;
    return Header(0, 1, 480) + Track(NoteOn(0, Key, 100) + NoteOff(480, Key) + EndOfTrack());
}

// -1 stands for a song with no notes.
int FirstKey(const TSongData& Song)
{
    return Song.Notes()->IsEmpty() ? -1 : Song.Notes()->GetNotes(0)->Key();
}

// Projects are kept in the fixture so the references that Project returns stay valid for the whole
// test; each unique_ptr keeps its item in place when the vector grows.
class MusicSongLoaderTest : public TempHomeTest
{
protected:
    // A project of the music file (owned by the fixture).
    const TMusicProjectItem& Project(const QString& Music)
    {
        FProjects.push_back(std::make_unique<TMusicProjectItem>());
        FProjects.back()->SetMusicFileName(Music);
        return *FProjects.back();
    }

private:
    std::vector<std::unique_ptr<TMusicProjectItem>> FProjects;
};

} // namespace

TEST_F(MusicSongLoaderTest, ACacheStandsForItsMusicFileUntilTheReload)
{
    const QString music = WriteFile(u"songs/s.mid"_s, OneNoteSong(60));
    const QString cache = HomePath(u"songs/s.ini"_s);
    const TMusicProjectItem& project = Project(music);
    TSongData song;

    // The first load finds no cache, so it reads the music file and writes s.ini beside it.
    LoadMusicProjectSong(project, song);
    EXPECT_EQ(FirstKey(song), 60);
    ASSERT_TRUE(QFileInfo(cache).isFile()) << "the first load writes the cache";

    // Changing the music file does not make a plain load read it again while the cache exists.
    WriteFile(u"songs/s.mid"_s, OneNoteSong(72));
    LoadMusicProjectSong(project, song);
    EXPECT_EQ(FirstKey(song), 60) << "the cache is read while it is there";

    ReloadMusicProjectSong(project, song);
    EXPECT_EQ(FirstKey(song), 72) << "the reload reads the music file";
    TSongData cached;
    cached.LoadFromFile(cache);
    EXPECT_EQ(FirstKey(cached), 72) << "and rewrites the cache";

    // With the music file deleted and the song cleared, only the cache can supply key 72.
    ASSERT_TRUE(QFile::remove(music));
    song.ClearSongLists();
    ReloadMusicProjectSong(project, song);
    EXPECT_EQ(FirstKey(song), 72) << "a music file gone: the reload reads the cache";
}

// A "<song>.ini" beside the song that this tool did not write is the user's:
// opening and reloading read the song from the music file and leave that
// file as it was, whatever it holds (even notes in the song text's own
// sections, which would otherwise be taken for the song).
TEST_F(MusicSongLoaderTest, TheUsersOwnIniBesideTheSongIsNeitherReadNorOverwritten)
{
    // Three kinds of s.ini this tool did not write; the middle one has note sections but no song
    // text header, so it must not be read as a cache.
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"a settings file of another program", "\xEF\xBB\xBF[Player]\r\nVolume=3\r\n"_ba},
        {"notes without the song text's header", "[Note]\r\n{0}\r\nKey=30\r\nStartSec=0\r\nEndSec=1\r\n"_ba},
        {"an empty file", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString music = WriteFile(u"songs/s.mid"_s, OneNoteSong(60));
        const QString own = WriteFile(u"songs/s.ini"_s, c.text);
        const TMusicProjectItem& project = Project(music);
        TSongData song;
        LoadMusicProjectSong(project, song);
        EXPECT_EQ(FirstKey(song), 60);
        WriteFile(u"songs/s.mid"_s, OneNoteSong(72));
        LoadMusicProjectSong(project, song);
        // Had the first load read or replaced s.ini, this load would still give 60.
        EXPECT_EQ(FirstKey(song), 72) << "without a cache of ours every open reads the music file";
        ReloadMusicProjectSong(project, song);
        EXPECT_EQ(FirstKey(song), 72);
        EXPECT_EQ(ReadFile(own), c.text) << "the user's file is left alone";

        ASSERT_TRUE(QFile::remove(music));
        song.ClearSongLists();
        // With no music file and no cache of its own, the reload throws and leaves the song empty.
        EXPECT_ANY_THROW(ReloadMusicProjectSong(project, song)) << "the music file gone, the user's file is no song";
        EXPECT_EQ(FirstKey(song), -1);
        EXPECT_EQ(ReadFile(own), c.text);
        ASSERT_TRUE(QFile::remove(own));
    }
}

TEST_F(MusicSongLoaderTest, NoCacheIsWrittenWhereItWouldDoHarm)
{
    const struct {
        const char* why;
        QString music;
    } cases[] = {
        {"no music file: the cache would be a bare \".ini\" wherever the process runs", QString()},
        {"a music file named like its cache is never overwritten", u"songs/x.ini"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QString music;
        QByteArray before;
        if (!c.music.isEmpty()) {
            TSongData source;
            // The music file here is a song text saved under an ".ini" name, so its cache path is
            // the file itself.
            source.LoadFromMusicFile(WriteFile(u"songs/source.mid"_s, OneNoteSong(65)));
            source.SaveToFile(HomePath(c.music));
            music = HomePath(c.music);
            before = ReadFile(music);
        }
        TSongData song;
        ReloadMusicProjectSong(Project(music), song);
        if (music.isEmpty())
            EXPECT_FALSE(QFile::exists(u".ini"_s));
        else
            EXPECT_EQ(ReadFile(music), before);
        // No cache with an empty base name may appear beside the songs either.
        EXPECT_FALSE(QFile::exists(HomePath(u"songs/.ini"_s)));
    }
}

TEST_F(MusicSongLoaderTest, ACacheThatCannotBeWrittenStillGivesTheSong)
{
    const QString music = WriteFile(u"songs/s.mid"_s, OneNoteSong(60));
    // A folder in the cache's place makes the write fail for anyone.
    ASSERT_TRUE(QDir().mkpath(HomePath(u"songs/s.ini"_s)));
    TSongData song;
    // The failed cache write is not an error: the song still comes from the music file.
    ReloadMusicProjectSong(Project(music), song);
    EXPECT_EQ(FirstKey(song), 60);
}

TEST_F(MusicSongLoaderTest, ABrokenMusicFileRaisesAndWritesNoCache)
{
    // Four bytes that do not form a valid MIDI header, so reading the music file fails.
    const QString music = WriteFile(u"songs/bad.mid"_s, "MThx"_ba);
    TSongData song;
    EXPECT_THROW(LoadMusicProjectSong(Project(music), song), std::exception);
    // Nothing is cached for a song that could not be read.
    EXPECT_FALSE(QFile::exists(HomePath(u"songs/bad.ini"_s)));
}
