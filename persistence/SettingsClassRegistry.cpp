/*
 * Keeps one process-wide list of settings classes, each a name with a factory. Add fills it and
 * skips a name already present; All hands it out to be walked. RegisterPersistenceSettingsClasses
 * adds this library's three classes.
 */
#include "persistence/SettingsClassRegistry.h"

#include "persistence/BitmapCache.h"
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/ProjectManager.h"

#include <cstring>

namespace {
std::vector<TSettingsClassInfo>& Classes()
{
    // Built on the first call, so Add works whenever it is first reached.
    static std::vector<TSettingsClassInfo> classes;
    return classes;
}
} // namespace

void TSettingsClassRegistry::Add(const char* Name, std::function<std::unique_ptr<QObject>()> Create)
{
    // Names are compared by their characters, not their pointers: registering the same name twice
    // keeps only the first factory.
    for (const TSettingsClassInfo& c : Classes())
        if (std::strcmp(c.Name, Name) == 0)
            return;
    Classes().push_back({Name, std::move(Create)});
}

const std::vector<TSettingsClassInfo>& TSettingsClassRegistry::All()
{
    return Classes();
}

void RegisterPersistenceSettingsClasses()
{
    QM_REGISTER_SETTINGS_CLASS(TListBoxRTTIItem);
    QM_REGISTER_SETTINGS_CLASS(TProjectInfo);
    QM_REGISTER_SETTINGS_CLASS(TBitmapCacheItem);
}
