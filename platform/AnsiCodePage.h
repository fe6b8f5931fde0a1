#pragma once
// The system's ANSI code page, which for this program is code page 932
// (Shift_JIS with the Windows extensions).
#include <QByteArray>
#include <QString>

namespace platform {

// Decodes bytes in code page 932. A byte that does not start a character
// (or a lead byte whose trail byte is missing or cannot follow it) becomes
// U+FFFD on its own; decoding goes on with the next byte, so nothing else of
// the text is lost.
QString DecodeAnsiCodePage(const QByteArray& bytes);

} // namespace platform
