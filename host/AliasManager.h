#pragma once
// The one alias builder of the process. A hand-over to the host clears it,
// adds objects (and their filters), fills them in, then either saves the
// alias text to "Temp.object" in the data folder's "Temp" sub-folder (for a
// shell drag) or takes the text to send it to the host.
#include "host/AliasObjectKinds.h"
#include "host/AliasStringList.h"
#include "persistence/RTTIPersistent.h"

#include <memory>
#include <vector>

class TAliasManager : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    // Fixes the data-folder root to "Quillmar"; FileName becomes
    // "Temp.object" in its "Temp" sub-folder (created when missing).
    explicit TAliasManager(QObject* parent = nullptr);
    ~TAliasManager() override;

    // Frees every object and clears the writer; ObjectName and FileName stay.
    void Clear();

    // Each creates an object of its kind, appends it and returns it to be
    // filled in. The builder owns it.
    TAliasManagerInputBase* AddBase();
    TAliasManagerObjectPsd* AddPSD();
    TAliasManagerScriptDress* AddDress();
    TAliasManagerScriptFace* AddFace();
    TAliasManagerNormalAudio* AddAudio();
    TAliasManagerScriptSerifInput* AddSerifIn();
    TAliasManagerScriptSerifOutput* AddSerifOut();
    TAliasManagerObjectSound* AddSound();
    TAliasManagerObjectPicture* AddPicture();
    TAliasManagerScriptSong* AddSong();
    TAliasManagerObjectVideoFile* AddVideoFile();

    // Writes every object afresh and saves the text to FileName as UTF-8
    // without byte-order mark, CR LF after every line. Raises EFCreateError
    // naming the path when the file cannot be written.
    void SaveToAlias();
    // Writes every object afresh and answers the text.
    QString SaveToText();
    // Frees every object, then reads the alias file (when it exists) and
    // looks up its object sections; nothing is built from them.
    void LoadFromAlias();

    int Count() const { return int(FObjects.size()); }
    TAliasManagerObjectItem* Objects(int Index) const { return FObjects.at(std::size_t(Index)).get(); }
    const TAliasStringList& Strings() const { return *FStrings; }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    const QString& ObjectName() const { return FStrings->ObjectName(); }
    void SetObjectName(const QString& Value) { FStrings->SetObjectName(Value); }

private:
    template <class T> T* AddObject();
    void WriteObjects();

    std::vector<std::unique_ptr<TAliasManagerObjectItem>> FObjects;
    std::unique_ptr<TAliasStringList> FStrings;
    QString FFileName;
};

// The builder every tool uses; created by HostStartup, freed by
// HostShutdown.
extern TAliasManager* AliasManager;
