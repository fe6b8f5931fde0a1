#pragma once
// What the link-check programs share: the planted widget call of the
// self-test, and the input file each program reads.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef QM_PLANT_WIDGET_CALL
void PlantedWidgetCall();
#endif

// Reaches the planted widget call in the self-test's build; nothing else.
inline void ReachPlantedCall()
{
#ifdef QM_PLANT_WIDGET_CALL
    PlantedWidgetCall();
#endif
}

// Writes Bytes as Name into Dir; answers the path, empty when it cannot.
inline QString WriteInput(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        return QString();
    return path;
}
