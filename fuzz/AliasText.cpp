// Alias text: an ".object" file read by the alias list and by the alias
// builder, the script-text escapes, and the removal of the objects read from
// the simulated host's timeline. The alias list read must be written and read
// back as the same text; script text must survive escaping.
#include "fuzz/support/FuzzSupport.h"

#include "host/AliasList.h"
#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "host/ScriptText.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "support/SimHost.h"

#include <limits>

namespace {

QString gFolder;

QStringList AliasLines(TALiasList& List, const QString& File)
{
    List.SaveToAlias(File);
    return SplitTextLines(LoadTextFileAutoDetect(File));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzAlias");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString file = fuzz::WriteInputFile(gFolder, QStringLiteral("In.object"), bytes);

    // The alias list: read, written, read again.
    TALiasList list;
    list.LoadFromAlias(file);
    const QString saved = gFolder + QStringLiteral("/Saved.object");
    const QStringList written = AliasLines(list, saved);
    TALiasList again;
    again.LoadFromAlias(saved);
    fuzz::Require(again.Count() == list.Count(), "a saved alias file has another object count");
    fuzz::Require(AliasLines(again, saved) == written, "a saved alias file does not read back");

    // The items as settings text (how they travel between lists).
    TALiasList copy;
    copy.DeserializeFromText(list.SerializeToText());
    fuzz::Require(AliasLines(copy, saved) == written, "alias objects do not survive their settings text");

    // Placed in the simulated host and removed again: every object is looked
    // for at its layer plus the offset, whatever numbers the file held.
    {
        TSimHost host;
        EditHandle = host.Handle();
        TAliasControl control;
        control.SetAlias(&again);
        control.Send(0, 10, int(bytes.size() % 3) == 0 ? std::numeric_limits<int>::max() : 1);
        control.Clear();
        fuzz::Require(again.Count() == 0, "the alias control left objects in its list");
        HostEditShutdown();
    }

    // The alias builder reads the same file.
    TAliasManager manager;
    manager.SetFileName(file);
    manager.LoadFromAlias();

    // Script text: escaping keeps a value on one line and comes back.
    const QString text = QString::fromUtf8(bytes);
    const QString escaped = EscapeScriptText(text);
    fuzz::Require(!escaped.contains(u'\r') && !escaped.contains(u'\n'), "escaped script text has a line break");
    const QString crlf = SplitTextLines(text).join(QStringLiteral("\r\n"));
    fuzz::Require(UnescapeScriptText(EscapeScriptText(crlf)) == crlf, "script text does not survive escaping");
    UnescapeScriptText(text);

    fuzz::RequireNothingOutsideDataFolder(before, "alias text");
    return 0;
}
