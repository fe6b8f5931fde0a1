#pragma once
// Our own small layer over the system clipboard: formats by number (the
// standard ones and formats registered by name) and the open/close protocol
// that lets one user at a time read or write the clipboard. The content
// itself is Qt's clipboard (QGuiApplication::clipboard()).
#include <QString>
#include <QtGlobal>

class QObject;

namespace platform {

constexpr quint32 CF_BITMAP = 2;
constexpr quint32 CF_UNICODETEXT = 13;

// Answers the number of the format Name, registering it on first use; a
// name already registered answers its number. An empty name answers 0.
quint32 RegisterClipboardFormat(const QString& Name);

// The mime type under which the data of a registered format is kept on the
// clipboard (empty for a number that is not registered).
QString ClipboardFormatMimeType(quint32 Format);

// Opens the clipboard for Owner (may be null). Fails while another owner
// holds it open, or when there is no clipboard (no GUI application).
bool OpenClipboard(QObject* Owner);
// Closes the clipboard opened by OpenClipboard; closing a clipboard that is
// not open does nothing.
void CloseClipboard();

} // namespace platform
