#pragma once
// Collects what is sent to the debugger output while it lives.
#include "platform/DebugOutput.h"

#include <QStringList>

class TDebugOutputCapture
{
public:
    TDebugOutputCapture() : FOld(platform::SetDebugOutputSink([this](const QString& s) { Lines.append(s); })) {}
    ~TDebugOutputCapture() { platform::SetDebugOutputSink(FOld); }
    TDebugOutputCapture(const TDebugOutputCapture&) = delete;
    TDebugOutputCapture& operator=(const TDebugOutputCapture&) = delete;

    QStringList Lines;

private:
    platform::TDebugOutputSink FOld;
};
