#pragma once
// A simulated host for tests: its function table, its edit handle and an edit
// section over an in-memory timeline. Every call into it is logged, and
// switches make it behave like a host that gives no section, a section
// without edit information, or an edit call that skips the callback.
//
// Texts it hands out live in buffers that are overwritten (with '#') as soon
// as the callback that received them returns, and the edit information is
// scrambled then too, so code that keeps a host pointer past its callback
// reads garbage and fails its test.
//
// The host's callbacks carry no user data, so the simulation is reached
// through one current instance: at most one TSimHost may exist at a time.
#include "host/HostAbi.h"
#include "host/HostEdit.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TSimHost
{
public:
    struct TObject
    {
        int Id = 0;
        int Layer = 0;
        int Start = 0;
        int End = 0;
        QString Alias;
        QMap<QString, QMap<QString, QString>> Effects;  // effect -> item -> value
    };

    TSimHost();
    ~TSimHost();
    TSimHost(const TSimHost&) = delete;
    TSimHost& operator=(const TSimHost&) = delete;

    HostTable* Table() { return &FTable; }
    // The edit handle, as create_edit_handle answers it (without logging).
    HostEditHandle* Handle() { return &FHandle; }

    // --- the timeline -------------------------------------------------------
    ObjectHandle AddObject(int Layer, int Start, int End, const QString& Alias = QString());
    // Adds the effect and item when missing.
    void SetItem(ObjectHandle Obj, const QString& Effect, const QString& Item, const QString& Value);
    std::optional<QString> Item(ObjectHandle Obj, const QString& Effect, const QString& Item) const;
    TObject* Object(ObjectHandle Obj);
    const TObject* Object(ObjectHandle Obj) const;
    int ObjectCount() const { return int(FObjects.size()); }
    ObjectHandle HandleOf(int Id) const;
    // "nil", "#<id>" for a known object, "#?" for a handle the host never gave.
    QString Describe(ObjectHandle Obj) const;

    ObjectHandle Focus = nullptr;
    int CursorLayer = 0;
    int CursorFrame = 0;
    int Rate = 30;
    int Scale = 1;

    // --- switches -----------------------------------------------------------
    bool NoSection = false;     // callbacks receive a null section
    bool NoInfo = false;        // the section's information pointer is null
    bool SkipCallback = false;  // the edit call returns without running the callback
    bool RefuseCreate = false;  // create_object_from_alias creates nothing and answers null

    // --- records ------------------------------------------------------------
    // One line per call into the host, e.g. "find_object(2, 50)",
    // "call_edit_section", "call_edit_section (nested)".
    QStringList Log;
    int CallbacksRun = 0;
    QStringList PluginInformation;  // every text set, in order
    QString WindowClientName;
    HostWindowHandle WindowClient = nullptr;
    QString EditMenuName;
    EditSectionCallback EditMenuCallback = nullptr;

    // Runs the registered edit-menu callback as the host would (under the
    // same switches as an edit call). False when none is registered.
    bool ClickEditMenu();
    // The log without the edit calls themselves: the members called inside
    // them.
    QStringList MemberCalls() const;

    static constexpr char kStaleChar = '#';

private:
    static TSimHost* FCurrent;

    HostTable FTable{};
    HostEditHandle FHandle{};
    EditSection FSection{};
    EditInfo FInfo{};
    QList<TObject> FObjects;
    int FNextId = 1;
    int FDepth = 0;
    struct TBuffer
    {
        std::unique_ptr<char[]> Data;
        size_t Size = 0;
    };
    std::vector<TBuffer> FBuffers;

    void RunCallback(EditSectionCallback Callback);
    void FillInfo();
    void Scramble();
    const char* HandOut(const QString& Text);
    static QString Quote(const QString& Text);
    static QString FromHostName(const char16_t* Name);

    // Table and section members.
    static void DoSetPluginInformation(const char16_t* Information);
    static void DoRegisterWindowClient(const char16_t* Name, HostWindowHandle Window);
    static HostEditHandle* DoCreateEditHandle();
    static void DoRegisterEditMenu(const char16_t* Name, EditSectionCallback Callback);
    static void DoCallEditSection(EditSectionCallback Callback);
    static ObjectHandle DoCreateObjectFromAlias(const char* Alias, int32_t Layer, int32_t Begin, int32_t End);
    static ObjectHandle DoFindObject(int32_t Layer, int32_t Frame);
    static const char* DoGetObjectAlias(ObjectHandle Obj);
    static const char* DoGetObjectItemValue(ObjectHandle Obj, const char16_t* Effect, const char16_t* Item);
    static int32_t DoSetObjectItemValue(ObjectHandle Obj, const char16_t* Effect, const char16_t* Item,
                                        const char* Value);
    static void DoDeleteObject(ObjectHandle Obj);
    static ObjectHandle DoGetFocusObject();
    static void DoSetFocusObject(ObjectHandle Obj);
    static void DoSetCursorLayerFrame(int32_t Layer, int32_t Frame);
};

// A simulated host that is the plug-in's edit host for as long as it lives:
// EditHandle points at it from construction and is cleared on destruction
// (unless the test pointed it elsewhere meanwhile), so a test that stops at
// a failed assertion never leaves the handle on a destroyed host.
class TEditSimHost : public TSimHost
{
public:
    TEditSimHost() { EditHandle = Handle(); }
    ~TEditSimHost()
    {
        if (EditHandle == Handle())
            EditHandle = nullptr;
    }
};
