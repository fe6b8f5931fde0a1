#pragma once
// The dialogue projects: folders below the tool folder "Serif" of the data
// folder, listed in "SerifProject.Ini" there. A project folder holds the
// scene file "Scene.ini", the settings "Config.ini", the cast "Charas.ini",
// the watched folders "Watchers.ini" and the copied voice and text files of
// its lines.
#include "persistence/ProjectManager.h"

#include <QString>

class TSerifProjectItem : public TProjectInfo
{
    Q_OBJECT
public:
    explicit TSerifProjectItem(QObject* parent = nullptr) : TProjectInfo(parent) {}
};

class TSerifProjectList : public TProjectManager<TSerifProjectItem>
{
public:
    // Over the data sub-folder "Serif" (created when missing) with its index
    // file, which is read.
    TSerifProjectList();

    TSerifProjectItem* ProjectAdd();
    // Copies the cast, the watched folders and the settings of project
    // IndexFrom into the folder of project IndexTo; a copied project starts
    // without scenes and voice files. The answer is the base's (false only
    // when either entry has no usable folder); a file that cannot be copied
    // is skipped.
    bool ProjectCopy(int IndexTo, int IndexFrom) override;
};

// Copies SourceFolder/Name to TargetFolder/Name, replacing a file there (the
// new file appears in one step). Only when all three are non-empty and
// SourceFolder exists; TargetFolder is created when missing. True when the
// file was copied; false when it is missing or any step fails.
bool CopyProjectFile(const QString& TargetFolder, const QString& SourceFolder, const QString& Name);
