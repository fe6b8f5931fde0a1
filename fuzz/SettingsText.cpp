// Settings text over every registered settings class: the first input byte
// picks the class, the rest is a settings file read as UTF-8 or, failing
// that, in the ANSI code page. Whatever the object then holds must be written
// and read back exactly: its settings text, read into a fresh object of the
// class (from the lines and from a saved file), gives the same text again.
// Only the target's own folder may change.
#include "fuzz/support/FuzzSupport.h"

#include "character/CharacterSettingsClasses.h"
#include "controls/ControlsSettingsClasses.h"
#include "explorer/ExplorerSettingsClasses.h"
#include "host/HostSettingsClasses.h"
#include "music/MusicSettingsClasses.h"
#include "persistence/FileErrors.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/SettingsClassRegistry.h"

#include <memory>

namespace {

QString gFolder;

TRTTIPersistentIni* AsSettings(const std::unique_ptr<QObject>& Object)
{
    return qobject_cast<TRTTIPersistentIni*>(Object.get());
}

QString Describe(const char* Class, const QStringList& Expected, const QStringList& Got)
{
    return QStringLiteral("%1: the settings text does not read back\nwritten:\n%2\nread back as:\n%3")
        .arg(QLatin1String(Class), Expected.join(u'\n'), Got.join(u'\n'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    RegisterPersistenceSettingsClasses();
    RegisterControlsSettingsClasses();
    RegisterHostSettingsClasses();
    RegisterCharacterSettingsClasses();
    RegisterMusicSettingsClasses();
    RegisterExplorerSettingsClasses();
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzSettings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const auto& classes = TSettingsClassRegistry::All();
    if (Size < 1 || classes.empty())
        return 0;
    const TSettingsClassInfo& info = classes[Data[0] % classes.size()];
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString file =
        fuzz::WriteInputFile(gFolder, QStringLiteral("Settings.ini"), fuzz::Bytes(Data + 1, Size - 1));

    const std::unique_ptr<QObject> object = info.Create();
    TRTTIPersistentIni* settings = AsSettings(object);
    if (!settings)
        return 0;
    settings->SetFilename(file);
    try {
        settings->LoadFromFile();
    } catch (const EInOutError&) {
        // A document that does not read as its kind is refused: its caller
        // keeps it aside and tells the user.
        return 0;
    }

    QStringList written;
    settings->SerializeToStrings(settings, written);

    // Read from the lines.
    {
        const std::unique_ptr<QObject> fresh = info.Create();
        AsSettings(fresh)->DeserializeFromStrings(fresh.get(), written);
        QStringList again;
        AsSettings(fresh)->SerializeToStrings(fresh.get(), again);
        fuzz::Require(again == written, Describe(info.Name, written, again));
    }
    // Read from a saved file.
    {
        settings->SetFilename(gFolder + QStringLiteral("/Saved.ini"));
        settings->SaveToFile();
        const std::unique_ptr<QObject> fresh = info.Create();
        AsSettings(fresh)->SetFilename(settings->Filename());
        fuzz::Require(AsSettings(fresh)->LoadFromFile(), "a saved settings file does not load");
        QStringList again;
        AsSettings(fresh)->SerializeToStrings(fresh.get(), again);
        fuzz::Require(again == written, Describe(info.Name, written, again));
    }
    // Packed into one line and back.
    {
        const QString text = settings->SerializeToText(settings);
        fuzz::Require(!text.contains(u'\r') && !text.contains(u'\n'), "the packed settings text has a line break");
        const std::unique_ptr<QObject> fresh = info.Create();
        AsSettings(fresh)->DeserializeFromText(fresh.get(), text);
        QStringList again;
        AsSettings(fresh)->SerializeToStrings(fresh.get(), again);
        fuzz::Require(again == written, Describe(info.Name, written, again));
    }
    fuzz::RequireNothingOutsideDataFolder(before, "settings text");
    return 0;
}
