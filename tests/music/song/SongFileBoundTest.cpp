// The bound on song files: a file of any kind larger than any real song is
// refused before a byte of it is read, in Japanese, naming the file, its size
// and the bound in MiB; a file right at the bound is still read.
#include "music/song/SongData.h"
#include "music/song/SongNoteList.h"
#include "music/song/SongReader.h"
#include "persistence/RegularFileRead.h"
#include "support/ProcessReads.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class SongFileBoundTest : public TempHomeTest
{
public:
    // A sparse file of Size bytes (nothing on the disk) named Name.
    QString SparseFile(const QString& Name, qint64 Size)
    {
        const QString path = WriteFile(Name, QByteArray());
        EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), Size), 0);
        return path;
    }
};

} // namespace

TEST_F(SongFileBoundTest, ASongAboveTheBoundIsRefusedBeforeItIsRead)
{
    const struct
    {
        const char* Name;
        qint64 Size;
        const char* Sizes; // as the message gives them
    } cases[] = {
        {"a.mid", MaxOtherProgramFileBytes + 1, "64.1 MiB、上限 64 MiB"},
        {"a.ust", 2 * MaxOtherProgramFileBytes, "128 MiB、上限 64 MiB"},
        {"a.vsqx", MaxOtherProgramFileBytes + (qint64(1) << 20), "65 MiB、上限 64 MiB"},
        {"a.vsq", 2 * MaxOtherProgramFileBytes + (qint64(1) << 19), "128.5 MiB、上限 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = SparseFile(QString::fromLatin1(c.Name), c.Size);
        TSongData song;
        const qint64 readBefore = ProcessReadBytes();
        ASSERT_GE(readBefore, 0) << "the system does not count the bytes read";
        try {
            song.LoadFromMusicFile(path);
            ADD_FAILURE() << "read";
        } catch (const EFileRefused& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      u"「%1」は大きすぎます（%2）。読み込みません。"_s.arg(path, QString::fromUtf8(c.Sizes)));
        }
        EXPECT_LT(ProcessReadBytes() - readBefore, qint64(1) << 20) << "the file was read";
        EXPECT_EQ(song.Notes()->Count(), 0);
    }
}

// Right at the bound the file is read, and its reader says what it finds.
TEST_F(SongFileBoundTest, ASongRightAtTheBoundIsRead)
{
    const QString path = SparseFile(u"edge.mid"_s, MaxOtherProgramFileBytes);
    TSongData song;
    try {
        song.LoadFromMusicFile(path);
        ADD_FAILURE() << "sixty-four MiB of zeros read as a song";
    } catch (const EFileRefused& e) {
        ADD_FAILURE() << "refused at the bound: " << e.what();
    } catch (const std::exception&) {
        // The SMF reader's own message: no header.
    }
}
