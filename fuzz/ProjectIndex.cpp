// The project index with folder sync: the input is the index file of a
// project root that holds two project folders, beside a folder outside the
// root. The manager loads the index, syncs it with the folders, makes a
// project, and deletes every project. Properties: every folder it answers is
// a plain folder of the root; the index it saves reads back the same; nothing
// outside the root is created, changed or deleted.
#include "fuzz/support/FuzzSupport.h"

#include "persistence/ProjectManager.h"

#include <QDir>

namespace {

QString gTop;
QString gRoot;

QStringList Lines(TProjectManager<TProjectInfo>& Manager)
{
    QStringList lines;
    Manager.SaveToStrings(lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gTop = fuzz::DataFolder() + QStringLiteral("FuzzProjects");
    gRoot = gTop + QStringLiteral("/Root");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    fuzz::ResetFolder(gTop);
    fuzz::WriteFile(gRoot + QStringLiteral("/First/Data.ini"), "Name=first\r\n");
    fuzz::WriteFile(gRoot + QStringLiteral("/Second/Data.ini"), "Name=second\r\n");
    fuzz::WriteFile(gTop + QStringLiteral("/Outside/Keep.ini"), "Name=keep\r\n");
    fuzz::WriteFile(gTop + QStringLiteral("/Outside/Inner/Keep.ini"), "Name=keep\r\n");
    fuzz::WriteFile(gRoot + QStringLiteral("/Project.ini"), fuzz::Bytes(Data, Size));
    const fuzz::TTreeState outside = fuzz::SnapshotTree(gTop, {QStringLiteral("Root")});
    const QString rootSlash = gRoot + u'/';

    {
        TProjectManager<TProjectInfo> manager(gRoot, QStringLiteral("Project.ini"));
        for (int i = 0; i < manager.Count(); ++i) {
            const QString folder = manager.GetAbsoluteFolderByIndex(i);
            fuzz::Require(folder.isEmpty()
                              || (folder.startsWith(rootSlash) && IsPlainFolderName(folder.mid(rootSlash.size()))),
                          QStringLiteral("a project folder outside the root: ") + folder);
            manager.ProjectCopy(i, 0);
        }
        manager.SyncProjectFolders();
        for (int i = 0; i < manager.Count(); ++i)
            fuzz::Require(ProjectFolderExists(manager.GetAbsoluteFolderByIndex(i)), "sync kept a project without folder");
        manager.ProjectAdd();

        const QStringList written = Lines(manager);
        manager.SaveToFile();
        TProjectManager<TProjectInfo> again(gRoot, QStringLiteral("Project.ini"));
        fuzz::Require(Lines(again) == written, "a saved project index does not read back");

        while (manager.Count() > 0)
            if (!manager.ProjectDelete(manager.Count() - 1))
                break;
    }
    fuzz::RequireSameTree(outside, gTop, {QStringLiteral("Root")}, "project index");
    fuzz::RequireNothingOutsideDataFolder(before, "project index");
    return 0;
}
