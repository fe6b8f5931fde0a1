#include "platform/MediaDuration.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tfilestream.h>
#include <taglib/tiostream.h>

namespace platform {

namespace {

// TagLib reading through a descriptor of the one regular-file opening, under
// the file's own name, so that it tells the format by the name's extension
// as it does for a path, but never opens the path again: what was checked
// to be a regular file is what it reads, and a pipe put at the name is never
// opened (TagLib's own opening would wait on it).
class TOpenedFileStream final : public TagLib::IOStream
{
public:
    TOpenedFileStream(int Fd, const QByteArray& Name) : FName(Name), FStream(Fd, true) {}

    TagLib::FileName name() const override { return FName.constData(); }
    TagLib::ByteVector readBlock(unsigned long Length) override { return FStream.readBlock(Length); }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return FStream.isOpen(); }
    void seek(long Offset, Position Whence) override { FStream.seek(Offset, Whence); }
    void clear() override { FStream.clear(); }
    long tell() const override { return FStream.tell(); }
    long length() override { return FStream.length(); }
    void truncate(long) override {}

private:
    QByteArray FName;
    TagLib::FileStream FStream; // owns the descriptor from here on
};

class TTagLibDurationReader final : public TMediaDurationReader
{
public:
    std::optional<qint64> DurationMilliseconds(const QString& FileName) override
    {
        try {
            const int fd = OpenRegularFileForReading(FileName);
            if (fd < 0)
                return std::nullopt;
            TOpenedFileStream stream(fd, QFile::encodeName(FileName));
            // Accurate reading scans the stream where the header alone does
            // not tell the length (variable bit-rate MP3 without a frame
            // index); these files are short enough for that.
            TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Accurate);
            if (ref.isNull() || !ref.audioProperties())
                return std::nullopt;
            const int ms = ref.audioProperties()->lengthInMilliseconds();
            if (ms < 0)
                return std::nullopt;
            return ms;
        } catch (...) {
            return std::nullopt;
        }
    }
};

TTagLibDurationReader& DefaultReader()
{
    static TTagLibDurationReader reader;
    return reader;
}

TMediaDurationReader* CurrentReader = nullptr;

} // namespace

TMediaDurationReader& MediaDurationReader()
{
    return CurrentReader ? *CurrentReader : DefaultReader();
}

TMediaDurationReader* SetMediaDurationReader(TMediaDurationReader* Reader)
{
    TMediaDurationReader* previous = CurrentReader;
    CurrentReader = Reader;
    return previous;
}

} // namespace platform
