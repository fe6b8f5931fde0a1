#pragma once
// How long a media file (a sound that is not a WAV file) plays, as the
// system's media library reports it. The default reader asks TagLib; tests
// put a reader of their own in its place.
#include <QString>

#include <optional>

namespace platform {

class TMediaDurationReader
{
public:
    virtual ~TMediaDurationReader() = default;
    // The play time in milliseconds; nothing when the file cannot be read or
    // its format carries no duration. Never throws.
    virtual std::optional<qint64> DurationMilliseconds(const QString& FileName) = 0;
};

// The reader in use (the TagLib reader unless a test replaced it).
TMediaDurationReader& MediaDurationReader();

// Replaces the reader (null restores the TagLib reader) and returns the
// previous one. The caller keeps ownership of its reader.
TMediaDurationReader* SetMediaDurationReader(TMediaDurationReader* Reader);

} // namespace platform
