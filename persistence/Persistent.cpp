/*
 * Assign hands the copy to the source's AssignTo; the base AssignTo, reached when no class handles
 * the pair, raises EAssignError naming both classes.
 */
#include "persistence/Persistent.h"

#include <QMetaObject>

QString TPersistent::ClassNameOf(const QObject* o)
{
    // A null object is named nil in the message.
    return o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("nil");
}

void TPersistent::Assign(TPersistent* Source)
{
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    throw EAssignError(QStringLiteral("Cannot assign a nil to a %1").arg(ClassNameOf(this)).toStdString());
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    throw EAssignError(QStringLiteral("Cannot assign a %1 to a %2")
                           .arg(ClassNameOf(this), ClassNameOf(Dest))
                           .toStdString());
}
