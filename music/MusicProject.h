#pragma once
// Music projects: each ties one music file to a project folder below the
// music folder, where the pages of the music tool keep their files
// ("LipSync.Ini", "AliasSync.Ini", "LyricTelopData.Ini", "PianoRoll.Ini").
// The project list is stored as the index file "MusicfProject.Ini" in the
// music folder.
#include "persistence/ProjectManager.h"

#include <QString>
#include <QStringList>

class TMusicProjectItem : public TProjectInfo
{
    Q_OBJECT
    // Full path of the music file (".mid", ".midi", ".smf", ".ust", ".vsq",
    // ".vsqx"); written before the project's name and folder.
    Q_PROPERTY(QString MusicFileName MEMBER FMusicFileName)
public:
    explicit TMusicProjectItem(QObject* parent = nullptr) : TProjectInfo(parent) {}

    const QString& MusicFileName() const { return FMusicFileName; }
    void SetMusicFileName(const QString& Value) { FMusicFileName = Value; }
    // The song text file beside the music file: MusicFileName with its
    // extension (the part from the last "." of the name) replaced by ".ini",
    // or ".ini" appended to a name without one. An empty MusicFileName gives
    // ".ini".
    QString MusicIniFile() const;

private:
    QString FMusicFileName;
};

// The index file of the music projects, in the music folder.
inline QString MusicProjectFileName() { return QStringLiteral("MusicfProject.Ini"); }

// The page files a project copy carries, in the order copied. "PianoRoll.Ini"
// is not among them: it holds a snapshot of the source song's notes and would
// hide the copy's own song once one is chosen for it.
QStringList MusicProjectCopiedFiles();

class TMusicProjectList : public TProjectManager<TMusicProjectItem>
{
public:
    // The projects below MusicFolder, listed in MusicFolder's
    // "MusicfProject.Ini" (loaded here).
    explicit TMusicProjectList(const QString& MusicFolder);

    // Copies the page files of project IndexFrom into the folder of project
    // IndexTo, each over any file of that name there; a source file that is
    // missing is skipped. Nothing is copied when either project's folder name
    // is not one plain name or the source folder is gone (the answer is
    // true then). A file that exists but cannot be read or written stops the
    // copy and answers false (reported to the debugger output), so that the
    // caller can take the half copy away; nothing is raised.
    bool ProjectCopy(int IndexTo, int IndexFrom) override;
};

// The file of a page inside a project's folder: ProjectFolder (a delimiter
// added when missing) + the project's FolderName + "/" + FileName. Empty
// when there is no project or its folder name is not one plain name, so a
// page never reads or writes outside the project's own folder.
QString MusicProjectPageFile(const QString& ProjectFolder, const TMusicProjectItem* Project, const QString& FileName);
