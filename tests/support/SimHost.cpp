/*
 * Stands in for the host application when testing a plug-in: it fills the host's function tables
 * with static functions, which reach the one live instance through FCurrent, log each call as a
 * line in Log and act on a small list of objects keyed by made-up handles. Tests register objects
 * and items, then drive the plug-in through ClickEditMenu, which runs the registered callback with
 * the edit section and a fresh edit information. Text returned to the plug-in lives in buffers the
 * host keeps. Once the outermost callback returns, Scramble overwrites those buffers and the
 * information, so a plug-in that holds on to either reads garbage.
 */
#include "support/SimHost.h"

#include <cstdint>
#include <cstring>

// The table functions are plain function pointers with no context argument, so they reach the host
// only through this pointer; only one host may exist at a time.
TSimHost* TSimHost::FCurrent = nullptr;

namespace {
// Object handles are made-up addresses the plug-in must never dereference.
constexpr uintptr_t kHandleBase = 0x51A0000;
constexpr uintptr_t kHandleStep = 0x10;
// What the edit information reads after its callback ended.
constexpr int32_t kScrambled = -0x5A5A5A5A;
// Room a handed-out buffer has beyond its text, so that even an empty text
// reads as something else once it is overwritten.
constexpr size_t kStaleRoom = 8;
} // namespace

TSimHost::TSimHost()
{
    Q_ASSERT(FCurrent == nullptr);
    FCurrent = this;

    FTable.set_plugin_information = &DoSetPluginInformation;
    FTable.register_window_client = &DoRegisterWindowClient;
    FTable.create_edit_handle = &DoCreateEditHandle;
    FTable.register_edit_menu = &DoRegisterEditMenu;

    FHandle.call_edit_section = &DoCallEditSection;

    FSection.create_object_from_alias = &DoCreateObjectFromAlias;
    FSection.find_object = &DoFindObject;
    FSection.get_object_alias = &DoGetObjectAlias;
    FSection.get_object_item_value = &DoGetObjectItemValue;
    FSection.set_object_item_value = &DoSetObjectItemValue;
    FSection.delete_object = &DoDeleteObject;
    FSection.get_focus_object = &DoGetFocusObject;
    FSection.set_focus_object = &DoSetFocusObject;
    FSection.set_cursor_layer_frame = &DoSetCursorLayerFrame;
    // Scrambled from the start, so information read before any callback has run already looks
    // stale, and the section carries no info pointer.
    Scramble();
}

TSimHost::~TSimHost()
{
    if (FCurrent == this)
        FCurrent = nullptr;
}

// startsWith also drops the "call_edit_section (nested)" lines, leaving only the calls the plug-in
// made on objects and the host.
QStringList TSimHost::MemberCalls() const
{
    QStringList calls;
    for (const QString& line : Log)
        if (!line.startsWith(u"call_edit_section"))
            calls << line;
    return calls;
}

// Ids count up from FNextId, and the handle follows from the id: id 2 gives kHandleBase + 2 *
// 0x10.
ObjectHandle TSimHost::AddObject(int Layer, int Start, int End, const QString& Alias)
{
    TObject obj;
    obj.Id = FNextId++;
    obj.Layer = Layer;
    obj.Start = Start;
    obj.End = End;
    obj.Alias = Alias;
    FObjects.append(obj);
    return HandleOf(obj.Id);
}

// An unknown handle is ignored; a missing effect or item is created.
void TSimHost::SetItem(ObjectHandle Obj, const QString& Effect, const QString& ItemName, const QString& Value)
{
    if (TObject* obj = Object(Obj))
        obj->Effects[Effect][ItemName] = Value;
}

// Empty optional for an unknown handle, a missing effect or a missing item, so an item whose value
// is an empty string still counts as present.
std::optional<QString> TSimHost::Item(ObjectHandle Obj, const QString& Effect, const QString& ItemName) const
{
    const TObject* obj = Object(Obj);
    if (!obj)
        return std::nullopt;
    const auto effect = obj->Effects.constFind(Effect);
    if (effect == obj->Effects.cend())
        return std::nullopt;
    const auto item = effect->constFind(ItemName);
    if (item == effect->cend())
        return std::nullopt;
    return *item;
}

// Linear search comparing handles, so a handle of a deleted object finds nothing.
TSimHost::TObject* TSimHost::Object(ObjectHandle Obj)
{
    for (TObject& obj : FObjects)
        if (HandleOf(obj.Id) == Obj)
            return &obj;
    return nullptr;
}

const TSimHost::TObject* TSimHost::Object(ObjectHandle Obj) const
{
    return const_cast<TSimHost*>(this)->Object(Obj);
}

ObjectHandle TSimHost::HandleOf(int Id) const
{
    return reinterpret_cast<ObjectHandle>(kHandleBase + kHandleStep * uintptr_t(Id));
}

// "nil" for a null handle and "#?" for one that matches no object, such as one already deleted.
QString TSimHost::Describe(ObjectHandle Obj) const
{
    if (!Obj)
        return QStringLiteral("nil");
    const TObject* obj = Object(Obj);
    return obj ? QStringLiteral("#%1").arg(obj->Id) : QStringLiteral("#?");
}

// Without a registered menu nothing is logged and false is returned.
bool TSimHost::ClickEditMenu()
{
    if (!EditMenuCallback)
        return false;
    Log << QStringLiteral("edit_menu_click");
    RunCallback(EditMenuCallback);
    return true;
}

void TSimHost::RunCallback(EditSectionCallback Callback)
{
    if (SkipCallback)
        return;
    ++CallbacksRun;
    ++FDepth;
    FillInfo();
    FSection.info = NoInfo ? nullptr : &FInfo;
    Callback(NoSection ? nullptr : &FSection);
    --FDepth;
    if (FDepth == 0)
        Scramble();
}

// Reset first, so the reserved fields lose their scrambled values and read zero inside a callback.
void TSimHost::FillInfo()
{
    FInfo = EditInfo{};
    FInfo.rate = Rate;
    FInfo.scale = Scale;
    FInfo.frame = CursorFrame;
    FInfo.layer = CursorLayer;
}

// Every buffer handed out so far is overwritten, old ones included. The last byte stays a
// terminator, and since Size is at least kStaleRoom, even an empty text reads as seven stale
// characters.
void TSimHost::Scramble()
{
    for (TBuffer& buffer : FBuffers) {
        std::memset(buffer.Data.get(), kStaleChar, buffer.Size - 1);
        buffer.Data[buffer.Size - 1] = '\0';
    }
    FInfo.reserved_00 = FInfo.reserved_04 = FInfo.reserved_10 = kScrambled;
    FInfo.rate = FInfo.scale = FInfo.frame = FInfo.layer = kScrambled;
    FSection.info = nullptr;
}

// Size is the text plus kStaleRoom: "ab" takes 2 + 8 = 10 bytes, with bytes 2 to 9 zero, so the
// text ends with a terminator. The buffer is owned by FBuffers for the host's lifetime, and moving
// the unique_ptr into the list keeps the returned address.
const char* TSimHost::HandOut(const QString& Text)
{
    const QByteArray bytes = Text.toUtf8();
    TBuffer buffer;
    buffer.Size = size_t(bytes.size()) + kStaleRoom;
    buffer.Data = std::make_unique<char[]>(buffer.Size);
    std::memset(buffer.Data.get(), 0, buffer.Size);
    std::memcpy(buffer.Data.get(), bytes.constData(), size_t(bytes.size()));
    FBuffers.push_back(std::move(buffer));
    return FBuffers.back().Data.get();
}

QString TSimHost::Quote(const QString& Text)
{
    return u'"' + Text + u'"';
}

// A null name becomes "<null>" in the log rather than being read.
QString TSimHost::FromHostName(const char16_t* Name)
{
    return Name ? QString::fromUtf16(Name) : QStringLiteral("<null>");
}

// --- function table -----------------------------------------------------------

void TSimHost::DoSetPluginInformation(const char16_t* Information)
{
    const QString text = FromHostName(Information);
    // Each call appends, so repeated calls stay visible in order.
    FCurrent->Log << QStringLiteral("set_plugin_information(%1)").arg(Quote(text));
    FCurrent->PluginInformation << text;
}

void TSimHost::DoRegisterWindowClient(const char16_t* Name, HostWindowHandle Window)
{
    FCurrent->WindowClientName = FromHostName(Name);
    FCurrent->WindowClient = Window;
    FCurrent->Log << QStringLiteral("register_window_client(%1, %2)")
                         .arg(Quote(FCurrent->WindowClientName), Window ? QStringLiteral("window") : QStringLiteral("nil"));
}

// Every call returns the same handle, the member FHandle.
HostEditHandle* TSimHost::DoCreateEditHandle()
{
    FCurrent->Log << QStringLiteral("create_edit_handle()");
    return &FCurrent->FHandle;
}

void TSimHost::DoRegisterEditMenu(const char16_t* Name, EditSectionCallback Callback)
{
    FCurrent->EditMenuName = FromHostName(Name);
    FCurrent->EditMenuCallback = Callback;
    FCurrent->Log << QStringLiteral("register_edit_menu(%1)").arg(Quote(FCurrent->EditMenuName));
}

// --- edit handle and edit section ---------------------------------------------

void TSimHost::DoCallEditSection(EditSectionCallback Callback)
{
    FCurrent->Log << (FCurrent->FDepth > 0 ? QStringLiteral("call_edit_section (nested)")
                                           : QStringLiteral("call_edit_section"));
    FCurrent->RunCallback(Callback);
}

ObjectHandle TSimHost::DoCreateObjectFromAlias(const char* Alias, int32_t Layer, int32_t Begin, int32_t End)
{
    const QString text = QString::fromUtf8(Alias);
    FCurrent->Log << QStringLiteral("create_object_from_alias(%1, %2, %3, %4)").arg(Quote(text)).arg(Layer).arg(Begin).arg(End);
    // A refused create is still logged, but it returns null and adds no object.
    if (FCurrent->RefuseCreate)
        return nullptr;
    return FCurrent->AddObject(Layer, Begin, End, text);
}

// Returns the first object in the order added whose layer matches and whose inclusive span holds
// the frame: Start 10, End 20 matches frames 10 and 20.
ObjectHandle TSimHost::DoFindObject(int32_t Layer, int32_t Frame)
{
    FCurrent->Log << QStringLiteral("find_object(%1, %2)").arg(Layer).arg(Frame);
    for (const TObject& obj : FCurrent->FObjects)
        if (obj.Layer == Layer && obj.Start <= Frame && Frame <= obj.End)
            return FCurrent->HandleOf(obj.Id);
    return nullptr;
}

const char* TSimHost::DoGetObjectAlias(ObjectHandle Obj)
{
    FCurrent->Log << QStringLiteral("get_object_alias(%1)").arg(FCurrent->Describe(Obj));
    const TObject* obj = FCurrent->Object(Obj);
    // A new buffer is handed out on each call, so two reads of one alias give two pointers.
    return obj ? FCurrent->HandOut(obj->Alias) : nullptr;
}

const char* TSimHost::DoGetObjectItemValue(ObjectHandle Obj, const char16_t* Effect, const char16_t* ItemName)
{
    const QString effect = FromHostName(Effect);
    const QString item = FromHostName(ItemName);
    FCurrent->Log << QStringLiteral("get_object_item_value(%1, %2, %3)")
                         .arg(FCurrent->Describe(Obj), Quote(effect), Quote(item));
    const std::optional<QString> value = FCurrent->Item(Obj, effect, item);
    return value ? FCurrent->HandOut(*value) : nullptr;
}

int32_t TSimHost::DoSetObjectItemValue(ObjectHandle Obj, const char16_t* Effect, const char16_t* ItemName,
                                       const char* Value)
{
    const QString effect = FromHostName(Effect);
    const QString item = FromHostName(ItemName);
    const QString value = QString::fromUtf8(Value);
    FCurrent->Log << QStringLiteral("set_object_item_value(%1, %2, %3, %4)")
                         .arg(FCurrent->Describe(Obj), Quote(effect), Quote(item), Quote(value));
    // The simulated host takes values only for items the object already has.
    if (!FCurrent->Item(Obj, effect, item))
        return 0;
    FCurrent->SetItem(Obj, effect, item, value);
    // 1 reports a stored value, 0 a refused one.
    return 1;
}

void TSimHost::DoDeleteObject(ObjectHandle Obj)
{
    FCurrent->Log << QStringLiteral("delete_object(%1)").arg(FCurrent->Describe(Obj));
    const TObject* obj = FCurrent->Object(Obj);
    if (!obj)
        return;
    const int id = obj->Id;
    // Removal is by id. The focus is cleared when it was the deleted object, so get_focus_object
    // never returns a handle that no longer resolves.
    FCurrent->FObjects.removeIf([id](const TObject& o) { return o.Id == id; });
    if (FCurrent->Focus == Obj)
        FCurrent->Focus = nullptr;
}

ObjectHandle TSimHost::DoGetFocusObject()
{
    FCurrent->Log << QStringLiteral("get_focus_object()");
    return FCurrent->Focus;
}

void TSimHost::DoSetFocusObject(ObjectHandle Obj)
{
    FCurrent->Log << QStringLiteral("set_focus_object(%1)").arg(FCurrent->Describe(Obj));
    // The focus takes only handles of existing objects; a null or unknown handle clears it.
    FCurrent->Focus = FCurrent->Object(Obj) ? Obj : nullptr;
}

void TSimHost::DoSetCursorLayerFrame(int32_t Layer, int32_t Frame)
{
    FCurrent->Log << QStringLiteral("set_cursor_layer_frame(%1, %2)").arg(Layer).arg(Frame);
    // Both the stored cursor, which the next FillInfo reads, and the live information are updated,
    // so a callback that is running sees the new position at once.
    FCurrent->CursorLayer = Layer;
    FCurrent->CursorFrame = Frame;
    FCurrent->FInfo.layer = Layer;
    FCurrent->FInfo.frame = Frame;
}
