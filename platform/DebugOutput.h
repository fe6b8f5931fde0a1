#pragma once
// The debugger-output channel: diagnostics that are never shown to the user
// (fall-backs of the file readers and the like). By default they go to the
// "quillmar.debug" logging category, which is off unless enabled through
// QT_LOGGING_RULES; tests can catch them with a sink of their own.
#include <QString>

#include <exception>
#include <functional>

namespace platform {

using TDebugOutputSink = std::function<void(const QString&)>;

void OutputDebugString(const QString& text);

// Replaces the sink (an empty function restores the default) and returns the
// previous one.
TDebugOutputSink SetDebugOutputSink(TDebugOutputSink sink);

// Runs Body; an exception it throws is reported here ("Where: what") and
// goes no further. Event handlers run the owner's events inside it, since no
// exception may leave a Qt event handler.
template <class F>
void Guarded(const char* Where, F&& Body) noexcept
{
    try {
        Body();
    } catch (const std::exception& e) {
        try {
            OutputDebugString(QStringLiteral("%1: %2").arg(QLatin1String(Where), QString::fromLocal8Bit(e.what())));
        } catch (...) {
        }
    } catch (...) {
        try {
            OutputDebugString(QStringLiteral("%1: unknown exception").arg(QLatin1String(Where)));
        } catch (...) {
        }
    }
}

} // namespace platform
