/*
 * Sends diagnostic text to a sink that can be swapped at run time, or to the quillmar.debug
 * category when none is set; the sink is guarded by one mutex.
 */
#include "platform/DebugOutput.h"

#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcQuillmarDebug, "quillmar.debug", QtWarningMsg)

namespace platform {
namespace {
QMutex gSinkLock;
TDebugOutputSink gSink;
} // namespace

void OutputDebugString(const QString& text)
{
    TDebugOutputSink sink;
    {
        QMutexLocker lock(&gSinkLock);
        // Copied under the lock and called after it is released, so a sink may itself call
        // SetDebugOutputSink or OutputDebugString without deadlocking.
        sink = gSink;
    }
    if (sink)
        sink(text);
    else
        qCDebug(lcQuillmarDebug).noquote() << text;
}

TDebugOutputSink SetDebugOutputSink(TDebugOutputSink sink)
{
    QMutexLocker lock(&gSinkLock);
    TDebugOutputSink old = std::move(gSink);
    gSink = std::move(sink);
    return old;
}

} // namespace platform
