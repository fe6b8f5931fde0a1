/*
 * Builds alias text from objects it owns. Add methods append objects of each kind to a vector and
 * hand back raw pointers to fill in. WriteObjects empties the shared string writer and has each
 * object write itself in the order it was added. SaveToAlias then stores that text in the file,
 * and SaveToText returns it instead. Clear and LoadFromAlias free every object, so pointers
 * returned earlier become invalid.
 */
#include "host/AliasManager.h"

#include "host/AliasList.h"
#include "persistence/AppFolder.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

// Null until startup assigns the builder.
TAliasManager* AliasManager = nullptr;

TAliasManager::TAliasManager(QObject* parent)
    : TRTTIPersistentIni(parent), FStrings(std::make_unique<TAliasStringList>())
{
    // The app-folder root is fixed before the path is built, so FileName lies under that root.
    FixAppFolderRoot();
    FFileName = GetAppFilePath(QStringLiteral("Temp"), TempAliasFileName);
}

TAliasManager::~TAliasManager() = default;

void TAliasManager::Clear()
{
    FObjects.clear();
    FStrings->Clear();
}

template <class T> T* TAliasManager::AddObject()
{
    auto object = std::make_unique<T>();
    T* result = object.get();
    // The vector takes ownership; the returned pointer stays valid while the vector grows, because
    // only the unique_ptr moves.
    FObjects.push_back(std::move(object));
    return result;
}

TAliasManagerInputBase* TAliasManager::AddBase() { return AddObject<TAliasManagerInputBase>(); }
TAliasManagerObjectPsd* TAliasManager::AddPSD() { return AddObject<TAliasManagerObjectPsd>(); }
TAliasManagerScriptDress* TAliasManager::AddDress() { return AddObject<TAliasManagerScriptDress>(); }
TAliasManagerScriptFace* TAliasManager::AddFace() { return AddObject<TAliasManagerScriptFace>(); }
TAliasManagerNormalAudio* TAliasManager::AddAudio() { return AddObject<TAliasManagerNormalAudio>(); }
TAliasManagerScriptSerifInput* TAliasManager::AddSerifIn() { return AddObject<TAliasManagerScriptSerifInput>(); }
TAliasManagerScriptSerifOutput* TAliasManager::AddSerifOut() { return AddObject<TAliasManagerScriptSerifOutput>(); }
TAliasManagerObjectSound* TAliasManager::AddSound() { return AddObject<TAliasManagerObjectSound>(); }
TAliasManagerObjectPicture* TAliasManager::AddPicture() { return AddObject<TAliasManagerObjectPicture>(); }
TAliasManagerScriptSong* TAliasManager::AddSong() { return AddObject<TAliasManagerScriptSong>(); }
TAliasManagerObjectVideoFile* TAliasManager::AddVideoFile() { return AddObject<TAliasManagerObjectVideoFile>(); }

void TAliasManager::WriteObjects()
{
    // Every save starts from an empty text, so saving twice gives the same
    // text rather than the objects twice, numbered on.
    FStrings->Clear();
    for (const auto& object : FObjects)
        object->SaveToAlias(*FStrings);
}

void TAliasManager::SaveToAlias()
{
    WriteObjects();
    FStrings->SaveToFile(FFileName);
}

QString TAliasManager::SaveToText()
{
    WriteObjects();
    return FStrings->SaveToText();
}

void TAliasManager::LoadFromAlias()
{
    FObjects.clear();
    // A missing file is not an error; the builder simply stays empty.
    if (!QFileInfo::exists(FFileName))
        return;
    TSectionFileManager sections;
    sections.LoadFromStrings(SplitTextLines(LoadTextFileAutoDetect(FFileName)));
    // Looks up sections "0", "1", … and stops at the first number with no section, after at most
    // 9999 lookups; the sections found are not kept.
    for (int i = 0; i < 9999; ++i)
        if (!sections.GetSection(QString::number(i)))
            break;
}
