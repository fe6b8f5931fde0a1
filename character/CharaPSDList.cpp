#include "character/CharaPSDList.h"

#include "persistence/SectionFileManager.h"

#include <QFileInfo>

void TCharaPSDList::LoadFromFile()
{
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    TSectionFileManager file;
    file.LoadFromFile(FFileName);
    // Each number needs a section of its own, so the count bounds the loop.
    for (int i = 0; i < file.SectionCount(); ++i) {
        const QStringList* lines = file.GetSection(QString::number(i));
        if (!lines)
            break;
        const QStringList costume = *lines;
        AddNew()->LoadFromStrings(costume);
    }
}

void TCharaPSDList::SaveToFile()
{
    if (FFileName.isEmpty())
        return;
    TSectionFileManager file;
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        Items(i)->SaveToStrings(lines);
        file.AddSection(QString::number(i), lines);
    }
    file.SaveToFile(FFileName);
}
