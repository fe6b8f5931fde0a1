#pragma once
// A table of list and grid edits made through a tool window's widgets, each
// checked in a new window on the same data folder: what the user edited
// must be what the next start shows. Fixture is the tool's window fixture;
// each case prepares the data, edits, and reads what the new window shows.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

template <class Fixture>
struct TListEditCase
{
    const char* Page;
    const char* List;
    const char* Kind;
    // Makes the data the edit starts from and shows the page.
    std::function<void(Fixture&)> Prepare;
    // The edit, through the widgets the user sees.
    std::function<void(Fixture&)> Edit;
    // Shows the page in a new window and reads what it shows.
    std::function<QString(Fixture&)> Shown;
    QString Expected;

    friend std::ostream& operator<<(std::ostream& Out, const TListEditCase& Case)
    {
        return Out << Case.Page << " / " << Case.List << " / " << Case.Kind;
    }
};

// Every file below Folder and its bytes: an edit saved at once changes them
// before the window closes.
inline QMap<QString, QByteArray> FilesBelow(const QString& Folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

// A test name for case Info.index: its list and edit kind, letters only.
template <class Fixture>
std::string ListEditCaseName(const testing::TestParamInfo<TListEditCase<Fixture>>& Info)
{
    std::string name = std::to_string(Info.index) + "_" + Info.param.Kind;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
