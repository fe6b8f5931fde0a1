#include "host/HostEdit.h"

#include <QByteArray>

#include <functional>
#include <string>
#include <utility>

HostEditHandle* EditHandle = nullptr;

namespace {

constexpr double kDefaultSecondsPerFrame = 1.0 / 30.0;

// Values that outlive a call.
int gFrame = 0;                 // the cursor frame the cursor wrappers agree on
double gCursorTime = 0;         // last computed cursor time
double gSecondsPerFrame = 0;    // last computed seconds per frame; 0 = none yet
QByteArray gCreateText;         // UTF-8 alias text of the last creation

// The host's callback carries no user data: the wrapper that runs at the
// moment puts its body in this slot, and the one callback we hand the host
// runs whatever the slot holds. Arguments and results stay in the wrapper's
// own variables.
using TEditCall = std::function<void(EditSection* Section)>;
const TEditCall* gCurrentCall = nullptr;

void RunCurrentCall(EditSection* Section)
{
    if (gCurrentCall)
        (*gCurrentCall)(Section);
}

// The information is only good for the time computations when its rate is
// positive and its scale nonzero; anything else would divide by zero or give
// a negative frame length, so it counts as no rate at all.
bool HasUsableRate(const EditInfo* Info)
{
    return Info->rate > 0 && Info->scale != 0;
}

// Runs Call through the host when there is a host; false without one. The
// slot is given back as it was, even when the call does not return.
bool RunEdit(const TEditCall& Call)
{
    if (!EditHandle)
        return false;
    struct TRestore
    {
        const TEditCall* Outer;
        ~TRestore() { gCurrentCall = Outer; }
    } restore{std::exchange(gCurrentCall, &Call)};
    EditHandle->call_edit_section(&RunCurrentCall);
    return true;
}

// Runs Call with the section only when the host gave its edit information
// (a section without it is not one to work on).
bool RunEditWithInfo(const std::function<void(EditSection* Section)>& Call)
{
    return RunEdit([&Call](EditSection* Section) {
        if (Section && Section->info)
            Call(Section);
    });
}

// Copies a host text before the callback returns: the host keeps it valid no
// longer than that.
QString CopyHostText(const char* Text)
{
    return QString::fromUtf8(Text);
}

} // namespace

ObjectHandle CreateObjectFromAlias(int StartFrame, int EndFrame, int Layer, const QString& Text)
{
    gCreateText = Text.toUtf8();
    ObjectHandle result = nullptr;
    RunEditWithInfo([&](EditSection* Section) {
        result = Section->create_object_from_alias(gCreateText.constData(), Layer, StartFrame, EndFrame);
    });
    return result;
}

ObjectHandle FindObject(int Layer, int Frame)
{
    ObjectHandle result = nullptr;
    RunEditWithInfo([&](EditSection* Section) { result = Section->find_object(Layer, Frame); });
    return result;
}

ObjectHandle GetFocusObject()
{
    ObjectHandle result = nullptr;
    RunEditWithInfo([&](EditSection* Section) { result = Section->get_focus_object(); });
    return result;
}

void SetFocusObject(ObjectHandle Obj)
{
    RunEditWithInfo([&](EditSection* Section) { Section->set_focus_object(Obj); });
}

QString GetObjectAlias(ObjectHandle Obj)
{
    QString result;
    RunEditWithInfo([&](EditSection* Section) {
        if (const char* text = Section->get_object_alias(Obj))
            result = CopyHostText(text);
    });
    return result;
}

bool GetObjectItemValue(ObjectHandle Obj, const QString& Effect, const QString& Item, QString& Value)
{
    Value.clear();
    const std::u16string effect = Effect.toStdU16String();
    const std::u16string item = Item.toStdU16String();
    bool answered = false;
    QString text;
    RunEditWithInfo([&](EditSection* Section) {
        if (const char* value = Section->get_object_item_value(Obj, effect.c_str(), item.c_str())) {
            text = CopyHostText(value);
            answered = true;
        }
    });
    Value.swap(text);
    return answered;
}

bool SetObjectItemValue(ObjectHandle Obj, const QString& Effect, const QString& Item, const QString& Value)
{
    const std::u16string effect = Effect.toStdU16String();
    const std::u16string item = Item.toStdU16String();
    const QByteArray value = Value.toUtf8();
    bool done = false;
    RunEditWithInfo([&](EditSection* Section) {
        done = Section->set_object_item_value(Obj, effect.c_str(), item.c_str(), value.constData()) != 0;
    });
    return done;
}

void DeleteObject(ObjectHandle Obj)
{
    RunEditWithInfo([&](EditSection* Section) { Section->delete_object(Obj); });
}

int GetCursorFrame()
{
    RunEdit([](EditSection* Section) {
        gFrame = Section && Section->info ? Section->info->frame : 0;
    });
    return gFrame;
}

namespace {

// Moves the cursor to gFrame on the cursor's own layer.
bool MoveCursorToFrame()
{
    return RunEditWithInfo([](EditSection* Section) { Section->set_cursor_layer_frame(Section->info->layer, gFrame); });
}

} // namespace

void SetCursorFrame(int Frame)
{
    gFrame = Frame;
    MoveCursorToFrame();
}

void SetCursorFrameFocusObject(int Layer, int Frame)
{
    gFrame = Frame;
    if (!MoveCursorToFrame())
        return;
    // Layer picks the object only; the cursor stays on its own layer.
    if (ObjectHandle obj = FindObject(Layer, Frame))
        SetFocusObject(obj);
}

double GetCursorTime()
{
    RunEdit([](EditSection* Section) {
        const EditInfo* info = Section ? Section->info : nullptr;
        gCursorTime = info && HasUsableRate(info) ? double(info->frame) * info->scale / info->rate : 0;
    });
    return gCursorTime;
}

double GetSecondsPerFrame()
{
    RunEditWithInfo([](EditSection* Section) {
        // 0 stands for "no rate" and is answered as 1/30 below.
        const EditInfo* info = Section->info;
        gSecondsPerFrame = HasUsableRate(info) ? double(info->scale) / info->rate : 0;
    });
    return gSecondsPerFrame == 0 ? kDefaultSecondsPerFrame : gSecondsPerFrame;
}

void HostEditShutdown()
{
    EditHandle = nullptr;
    gFrame = 0;
    gCursorTime = 0;
    gSecondsPerFrame = 0;
    gCreateText = QByteArray();
    gCurrentCall = nullptr;
}
