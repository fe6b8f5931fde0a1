#include "host/HostEdit.h"

#include <QByteArray>

#include <string>

HostEditHandle* EditHandle = nullptr;

namespace {

constexpr double kDefaultSecondsPerFrame = 1.0 / 30.0;

// Values that outlive a call.
int gFrame = 0;                 // the cursor frame the cursor wrappers agree on
double gCursorTime = 0;         // last computed cursor time
double gSecondsPerFrame = 0;    // last computed seconds per frame; 0 = none yet
QByteArray gCreateText;         // UTF-8 alias text of the last creation

// Arguments and results of the wrapper that runs at the moment.
int gLayer = 0;
int gStart = 0;
int gEnd = 0;
ObjectHandle gObject = nullptr;
ObjectHandle gResultObject = nullptr;
std::u16string gEffect;
std::u16string gItem;
QByteArray gValue;
bool gResultFlag = false;
QString gResultText;

// The edit information of a section, or null when the host gave none.
EditInfo* InfoOf(EditSection* Section)
{
    return Section ? Section->info : nullptr;
}

// The information is only good for the time computations when both its rate
// and its scale are positive; anything else would divide by zero or give a
// negative frame length (and negative frame counts), so it counts as no rate
// at all.
bool HasUsableRate(const EditInfo* Info)
{
    return Info->rate > 0 && Info->scale > 0;
}

// Runs Callback through the host when there is a host; false without one.
bool RunEdit(EditSectionCallback Callback)
{
    if (!EditHandle)
        return false;
    EditHandle->call_edit_section(Callback);
    return true;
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
    gStart = StartFrame;
    gEnd = EndFrame;
    gLayer = Layer;
    gResultObject = nullptr;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        gResultObject = Section->create_object_from_alias(gCreateText.constData(), gLayer, gStart, gEnd);
    });
    return gResultObject;
}

ObjectHandle FindObject(int Layer, int Frame)
{
    if (!EditHandle)
        return nullptr;
    gLayer = Layer;
    gStart = Frame;
    gResultObject = nullptr;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        gResultObject = Section->find_object(gLayer, gStart);
    });
    return gResultObject;
}

ObjectHandle GetFocusObject()
{
    if (!EditHandle)
        return nullptr;
    gResultObject = nullptr;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        gResultObject = Section->get_focus_object();
    });
    return gResultObject;
}

void SetFocusObject(ObjectHandle Obj)
{
    if (!EditHandle)
        return;
    gObject = Obj;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        Section->set_focus_object(gObject);
    });
}

QString GetObjectAlias(ObjectHandle Obj)
{
    gResultText.clear();
    if (!EditHandle)
        return QString();
    gObject = Obj;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        if (const char* text = Section->get_object_alias(gObject))
            gResultText = CopyHostText(text);
    });
    QString result;
    result.swap(gResultText);
    return result;
}

bool GetObjectItemValue(ObjectHandle Obj, const QString& Effect, const QString& Item, QString& Value)
{
    Value.clear();
    if (!EditHandle)
        return false;
    gObject = Obj;
    gEffect = Effect.toStdU16String();
    gItem = Item.toStdU16String();
    gResultFlag = false;
    gResultText.clear();
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        if (const char* text = Section->get_object_item_value(gObject, gEffect.c_str(), gItem.c_str())) {
            gResultText = CopyHostText(text);
            gResultFlag = true;
        }
    });
    Value.swap(gResultText);
    return gResultFlag;
}

bool SetObjectItemValue(ObjectHandle Obj, const QString& Effect, const QString& Item, const QString& Value)
{
    if (!EditHandle)
        return false;
    gObject = Obj;
    gEffect = Effect.toStdU16String();
    gItem = Item.toStdU16String();
    gValue = Value.toUtf8();
    gResultFlag = false;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        gResultFlag = Section->set_object_item_value(gObject, gEffect.c_str(), gItem.c_str(), gValue.constData()) != 0;
    });
    return gResultFlag;
}

void DeleteObject(ObjectHandle Obj)
{
    if (!EditHandle)
        return;
    gObject = Obj;
    RunEdit([](EditSection* Section) {
        if (!InfoOf(Section))
            return;
        Section->delete_object(gObject);
    });
}

int GetCursorFrame()
{
    RunEdit([](EditSection* Section) {
        gFrame = 0;
        if (EditInfo* info = InfoOf(Section))
            gFrame = info->frame;
    });
    return gFrame;
}

namespace {

// Moves the cursor to gFrame on the cursor's own layer.
void SetCursorCallback(EditSection* Section)
{
    if (EditInfo* info = InfoOf(Section))
        Section->set_cursor_layer_frame(info->layer, gFrame);
}

} // namespace

void SetCursorFrame(int Frame)
{
    gFrame = Frame;
    RunEdit(SetCursorCallback);
}

void SetCursorFrameFocusObject(int Layer, int Frame)
{
    gFrame = Frame;
    if (!RunEdit(SetCursorCallback))
        return;
    // Layer picks the object only; the cursor stays on its own layer.
    if (ObjectHandle obj = FindObject(Layer, Frame))
        SetFocusObject(obj);
}

double GetCursorTime()
{
    RunEdit([](EditSection* Section) {
        EditInfo* info = InfoOf(Section);
        if (info && HasUsableRate(info))
            gCursorTime = double(info->frame) * info->scale / info->rate;
        else
            gCursorTime = 0;
    });
    return gCursorTime;
}

double GetSecondsPerFrame()
{
    RunEdit([](EditSection* Section) {
        EditInfo* info = InfoOf(Section);
        if (!info)
            return;
        // 0 stands for "no rate" and is answered as 1/30 below.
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
    gLayer = gStart = gEnd = 0;
    gObject = gResultObject = nullptr;
    gEffect.clear();
    gItem.clear();
    gValue = QByteArray();
    gResultFlag = false;
    gResultText.clear();
}
