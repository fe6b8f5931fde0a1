// Sound durations: the first input byte picks the extension (".wav" goes to
// the WAV reader, the others through the media library), the rest is the
// file. The answer is a finite number of seconds, never negative; WAV files
// are also checked for being whole.
#include "fuzz/support/FuzzSupport.h"

#include "host/SoundDuration.h"

#include <cmath>

namespace {

QString gFolder;

const char* const kExtensions[] = {".wav", ".WAV", ".mp3", ".ogg", ".flac", ".m4a", ".opus", ".aiff"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzSound");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString name = QStringLiteral("Sound") + QLatin1String(kExtensions[Data[0] % 8]);
    const QString file = fuzz::WriteInputFile(gFolder, name, fuzz::Bytes(Data + 1, Size - 1));
    const double seconds = GetSoundDuration(file);
    fuzz::Require(std::isfinite(seconds) && seconds >= 0, QStringLiteral("duration %1").arg(seconds));
    if (Data[0] % 8 < 2) {
        fuzz::Require(GetWaveDuration(file) == seconds, "the WAV reader answers differently twice");
        // Whether the file is whole is read from the same chunks.
        const TWaveWholeness whole = GetWaveWholeness(file);
        fuzz::Require(GetWaveWholeness(file) == whole, "the WAV check answers differently twice");
        fuzz::Require(IsWaveComplete(file) == (whole != TWaveWholeness::Incomplete),
                      "the WAV check and its wholeness disagree");
    }
    fuzz::RequireNothingOutsideDataFolder(before, "sound duration");
    return 0;
}
