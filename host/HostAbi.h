#pragma once
// The host's plug-in interface as the plug-in sees it: the function table that
// RegisterPlugin receives, the edit handle, the edit section handed to an edit
// callback, and the edit information. The host owns every one of these
// records; the plug-in reads them at fixed byte offsets, so each member is
// checked against its offset below. Slots the plug-in never uses are kept as
// reserved pointers or integers so that the offsets hold.
//
// Strings: names go to the host as NUL-terminated UTF-16 (char16_t); values
// and alias texts travel as NUL-terminated UTF-8 (char). A text the host hands
// out is valid only until the callback that received it returns.
//
// This header is standalone (no Qt, nothing else of ours) so that a simulated
// host can be built from it alone.
#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 8, "the host interface is 64-bit");

// An object on the host's timeline: an opaque, pointer-sized value that the
// plug-in never dereferences. Null means "no object".
struct HostObjectTag;
using ObjectHandle = HostObjectTag*;

// A native window handle as the host takes it.
using HostWindowHandle = void*;

struct EditSection;

// The callback that an edit call runs; it receives the edit section (which a
// host may pass as null).
using EditSectionCallback = void (*)(EditSection* Section);

// Edit information: the project's frame rate and the timeline cursor.
struct EditInfo
{
    int32_t reserved_00;
    int32_t reserved_04;
    int32_t rate;        // frames per second = rate / scale
    int32_t scale;
    int32_t reserved_10;
    int32_t frame;       // cursor frame
    int32_t layer;       // cursor layer
};

static_assert(offsetof(EditInfo, rate) == 0x08);
static_assert(offsetof(EditInfo, scale) == 0x0C);
static_assert(offsetof(EditInfo, frame) == 0x14);
static_assert(offsetof(EditInfo, layer) == 0x18);

// The edit section: valid only while an edit callback runs.
struct EditSection
{
    EditInfo* info;
    // Creates objects from alias text; answers the first object or null.
    ObjectHandle (*create_object_from_alias)(const char* alias, int32_t layer, int32_t frame_begin,
                                             int32_t frame_end);
    // The object at a layer and frame, or null.
    ObjectHandle (*find_object)(int32_t layer, int32_t frame);
    void* reserved_18;
    void* reserved_20;
    // An object's alias text (UTF-8), or null.
    const char* (*get_object_alias)(ObjectHandle object);
    // One item of one effect of an object (UTF-8), or null.
    const char* (*get_object_item_value)(ObjectHandle object, const char16_t* effect, const char16_t* item);
    // Writes one item of one effect; nonzero when the host accepted the value.
    int32_t (*set_object_item_value)(ObjectHandle object, const char16_t* effect, const char16_t* item,
                                     const char* value);
    void* reserved_40;
    void (*delete_object)(ObjectHandle object);
    // The focused (selected) object, or null.
    ObjectHandle (*get_focus_object)();
    void (*set_focus_object)(ObjectHandle object);
    void* reserved_60;
    void* reserved_68;
    void* reserved_70;
    void* reserved_78;
    void* reserved_80;
    void* reserved_88;
    void* reserved_90;
    void* reserved_98;
    void* reserved_A0;
    void (*set_cursor_layer_frame)(int32_t layer, int32_t frame);
};

static_assert(offsetof(EditSection, info) == 0x00);
static_assert(offsetof(EditSection, create_object_from_alias) == 0x08);
static_assert(offsetof(EditSection, find_object) == 0x10);
static_assert(offsetof(EditSection, get_object_alias) == 0x28);
static_assert(offsetof(EditSection, get_object_item_value) == 0x30);
static_assert(offsetof(EditSection, set_object_item_value) == 0x38);
static_assert(offsetof(EditSection, delete_object) == 0x48);
static_assert(offsetof(EditSection, get_focus_object) == 0x50);
static_assert(offsetof(EditSection, set_focus_object) == 0x58);
static_assert(offsetof(EditSection, set_cursor_layer_frame) == 0xA8);

// The edit handle: its one member runs the callback with an edit section
// before it returns (or skips it); its own answer carries nothing.
struct HostEditHandle
{
    void (*call_edit_section)(EditSectionCallback callback);
};

static_assert(offsetof(HostEditHandle, call_edit_section) == 0x00);

// The table of host functions that RegisterPlugin receives.
struct HostTable
{
    void (*set_plugin_information)(const char16_t* information);
    void* reserved_08;
    void* reserved_10;
    void* reserved_18;
    void* reserved_20;
    void* reserved_28;
    void* reserved_30;
    void (*register_window_client)(const char16_t* name, HostWindowHandle window);
    HostEditHandle* (*create_edit_handle)();
    void* reserved_48;
    void* reserved_50;
    void* reserved_58;
    void* reserved_60;
    void* reserved_68;
    void (*register_edit_menu)(const char16_t* name, EditSectionCallback callback);
};

static_assert(offsetof(HostTable, set_plugin_information) == 0x00);
static_assert(offsetof(HostTable, register_window_client) == 0x38);
static_assert(offsetof(HostTable, create_edit_handle) == 0x40);
static_assert(offsetof(HostTable, register_edit_menu) == 0x70);
