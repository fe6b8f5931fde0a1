#pragma once
// The debugger-output channel: diagnostics that are never shown to the user
// (fall-backs of the file readers and the like). By default they go to the
// "quillmar.debug" logging category, which is off unless enabled through
// QT_LOGGING_RULES; tests can catch them with a sink of their own.
#include <QString>

#include <functional>

namespace platform {

using TDebugOutputSink = std::function<void(const QString&)>;

void OutputDebugString(const QString& text);

// Replaces the sink (an empty function restores the default) and returns the
// previous one.
TDebugOutputSink SetDebugOutputSink(TDebugOutputSink sink);

} // namespace platform
