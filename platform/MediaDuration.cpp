#include "platform/MediaDuration.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

namespace platform {

namespace {

class TTagLibDurationReader final : public TMediaDurationReader
{
public:
    std::optional<qint64> DurationMilliseconds(const QString& FileName) override
    {
        try {
            const QByteArray path = QFile::encodeName(FileName);
            // Accurate reading scans the stream where the header alone does
            // not tell the length (variable bit-rate MP3 without a frame
            // index); these files are short enough for that.
            TagLib::FileRef ref(path.constData(), true, TagLib::AudioProperties::Accurate);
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
