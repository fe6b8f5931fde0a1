#pragma once
// Every settings class of the program, by name, with a way to create one.
// Each library lists its classes in a Register...SettingsClasses function;
// a test walks the list to make sure no class lost its published properties
// (a class without Q_OBJECT silently shows its base's property list).
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

struct TSettingsClassInfo
{
    const char* Name;
    std::function<std::unique_ptr<QObject>()> Create;
};

class TSettingsClassRegistry
{
public:
    static void Add(const char* Name, std::function<std::unique_ptr<QObject>()> Create);
    static const std::vector<TSettingsClassInfo>& All();
};

#define QM_REGISTER_SETTINGS_CLASS(Class) \
    TSettingsClassRegistry::Add(#Class, [] { return std::unique_ptr<QObject>(new Class()); })

// The settings classes of the persistence library.
void RegisterPersistenceSettingsClasses();
