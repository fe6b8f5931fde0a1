#include "platform/SystemClipboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QObject>

namespace platform {
namespace {

// Numbers of registered formats start where the system's own do.
constexpr quint32 FirstRegisteredFormat = 0xC000;

QMutex gLock;
QHash<QString, quint32> gFormatByName;
QHash<quint32, QString> gNameByFormat;

bool gOpen = false;
const QObject* gOpenOwner = nullptr;

} // namespace

quint32 RegisterClipboardFormat(const QString& Name)
{
    if (Name.isEmpty())
        return 0;
    QMutexLocker lock(&gLock);
    // Names are matched without regard to case, like the system's.
    const QString key = Name.toCaseFolded();
    auto it = gFormatByName.constFind(key);
    if (it != gFormatByName.constEnd())
        return it.value();
    const quint32 format = FirstRegisteredFormat + static_cast<quint32>(gFormatByName.size());
    gFormatByName.insert(key, format);
    gNameByFormat.insert(format, Name);
    return format;
}

QString ClipboardFormatMimeType(quint32 Format)
{
    QMutexLocker lock(&gLock);
    const QString name = gNameByFormat.value(Format);
    if (name.isEmpty())
        return {};
#ifdef Q_OS_WIN
    // Qt's name for a format registered with the system under this name.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
#else
    return name;
#endif
}

bool OpenClipboard(QObject* Owner)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QMutexLocker lock(&gLock);
    if (gOpen && (Owner == nullptr || gOpenOwner != Owner))
        return false;
    gOpen = true;
    gOpenOwner = Owner;
    return true;
}

void CloseClipboard()
{
    QMutexLocker lock(&gLock);
    gOpen = false;
    gOpenOwner = nullptr;
}

} // namespace platform
