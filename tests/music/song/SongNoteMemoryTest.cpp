// The memory of a song's notes: the pages a freed song leaves are kept for
// the next song, which makes its notes anew in them, and a second load
// touches no new pages for its notes.
#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"
#include "platform/FreeHeap.h"
#include "platform/ValueList.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

extern "C" void __asan_poison_memory_region(void const volatile* Address, std::size_t Size) __attribute__((weak));

namespace {

bool PagesAreKept()
{
    return &__asan_poison_memory_region == nullptr;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int PagesOf(int Notes)
{
    return (Notes + TSongNoteList::PerPage - 1) / TSongNoteList::PerPage;
}

class SongNoteMemoryTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (!PagesAreKept())
            GTEST_SKIP() << "under AddressSanitizer every page is freed";
        // What other tests left in the store counts for nothing here.
        TValueListPages::FreeKept();
    }
    void TearDown() override
    {
        TValueListPages::FreeKept();
        TempHomeTest::TearDown();
    }
};

} // namespace

// A freed song's pages wait for the next song, whose notes are new notes in
// every field, whatever the freed ones held.
TEST_F(SongNoteMemoryTest, AFreedSongsPagesHoldTheNextSongsNewNotes)
{
    constexpr int Notes = 5000;
    int pages = 0;
    {
        TSongData song;
        for (int i = 0; i < Notes; ++i)
            song.Notes()->AppendNote(i % 3, 60 + i % 12, 90, i, i + 0.05, u"かい"_s);
        song.RebuildTracks();
        // The notes and every track's lyric notes.
        pages = PagesOf(Notes);
        for (const TSongTrackItem* track : *song.Tracks()) {
            ASSERT_GT(track->Lyrics()->Count(), Notes / 3);
            pages += PagesOf(track->Lyrics()->Count());
        }
        EXPECT_EQ(TValueListPages::KeptCount(), 0);
    }
    EXPECT_EQ(TValueListPages::KeptCount(), pages);

    TSongNoteList next;
    const TSongNoteItem fresh;
    for (int i = 0; i < Notes; ++i)
        ASSERT_TRUE(*next.AddNew() == fresh) << i;
    next.AddNoteOn(1, 60, 100, 7.0);
    EXPECT_EQ(next.Last()->Lyric(), QString());
    EXPECT_EQ(next.Last()->PrevNote(), nullptr);
}

// A song loaded again after the heap's free pages went back to the system,
// as in the fresh benchmarks: the pages of its notes are those the first
// load left, so it faults in nearly no page, where its notes alone would
// fault in hundreds.
TEST_F(SongNoteMemoryTest, ASecondLoadFaultsInNoPagesForItsNotes)
{
    const QString path = WriteFile(u"chords.mid"_s, smf::ChordSong());
    const auto load = [&] {
        auto song = std::make_unique<TSongData>();
        TSongReaderSMF().LoadFromFile(path, song.get());
        return song;
    };
    int notes = 0;
    {
        const auto first = load();
        notes = first->Notes()->Count();
    }
    ASSERT_EQ(notes, 18000);
    const int pages = PagesOf(notes);
    ASSERT_EQ(TValueListPages::KeptCount(), pages);
    // About 4 KB a page of the system's: the notes span this many.
    const long notePages = long(pages) * long(ValueListPageBytes / 4096);

    platform::ReturnFreeHeapToSystem();
    const long before = MinorFaults();
    const auto second = load();
    const long faults = MinorFaults() - before;
    EXPECT_EQ(second->Notes()->Count(), notes);
    EXPECT_EQ(TValueListPages::KeptCount(), 0) << "the second song took every kept page";
    EXPECT_LT(faults, notePages / 10) << "the notes span " << notePages << " pages";
}
