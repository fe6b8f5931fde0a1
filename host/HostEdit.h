#pragma once
// The only road to objects that already exist in the host, and to creating
// objects from alias text. Each wrapper runs one host operation through the
// edit handle's call and copies the host's answer before the callback ends.
//
// Without an edit handle (always so in the desktop program) every wrapper
// skips the host and answers its neutral value: null, false, an empty text,
// 1/30 second per frame, or the value the cursor wrappers stored last.
//
// The host's callback carries no user data, so the wrapper that runs puts its
// body in one current-call slot that the callback runs; arguments and results
// stay with the wrapper. They run on the user-interface thread only.
#include "host/HostAbi.h"

#include <QString>

// The host's edit handle; null until the plug-in's registration stores it.
extern HostEditHandle* EditHandle;

// Creates objects from alias text at the given place; answers the first new
// object, or null. The argument order is the caller's, not the host's.
ObjectHandle CreateObjectFromAlias(int StartFrame, int EndFrame, int Layer, const QString& Text);
ObjectHandle FindObject(int Layer, int Frame);
ObjectHandle GetFocusObject();
void SetFocusObject(ObjectHandle Obj);
QString GetObjectAlias(ObjectHandle Obj);
// True (and Value set, possibly empty) when the host answered a text; false
// with an empty Value when it answered nothing.
bool GetObjectItemValue(ObjectHandle Obj, const QString& Effect, const QString& Item, QString& Value);
bool SetObjectItemValue(ObjectHandle Obj, const QString& Effect, const QString& Item, const QString& Value);
void DeleteObject(ObjectHandle Obj);

// The cursor frame. Without a host this is the frame that SetCursorFrame or
// SetCursorFrameFocusObject stored last (0 at load).
int GetCursorFrame();
// Moves the cursor to Frame on its current layer.
void SetCursorFrame(int Frame);
// Moves the cursor to Frame on its current layer, then focuses the object
// found at (Layer, Frame), if any.
void SetCursorFrameFocusObject(int Layer, int Frame);
// The cursor position in seconds (the last value computed without a host).
double GetCursorTime();
// Seconds per frame; 1/30 when the host gives no usable frame rate.
double GetSecondsPerFrame();

// Module shut-down: releases the kept alias text and returns every module
// value, the edit handle included, to its value at load.
void HostEditShutdown();
