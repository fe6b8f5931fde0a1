#pragma once
// The command message of the editor window. A button of the window sends it
// to the window when pressed; a host that embeds the window may send it too.
// As with the platform's command message, WParam's low 16 bits hold the
// command id and the bits above a notification code, which the window
// ignores.
//
// Header only, with nothing of the plug-in's own, so that a host program can
// build the same event without linking the plug-in.
#include <QEvent>

#include <cstdint>

constexpr uint32_t WM_COMMAND = 0x0111;

class TEditorCommandEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + WM_COMMAND);

    explicit TEditorCommandEvent(uintptr_t AWParam) : QEvent(EventType), WParam(AWParam) {}

    uintptr_t WParam;
};
