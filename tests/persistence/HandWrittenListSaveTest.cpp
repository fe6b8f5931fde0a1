// A merged list loaded and saved with nothing changed leaves its file as it
// found it, whoever wrote it: other line ends, no byte-order mark, keys in
// another order, blank lines, keys this program does not know, values left
// to their defaults.
#include "persistence/MergedIniList.h"
#include "persistence/ProjectManager.h"
#include "support/HandWrittenLists.h"
#include "support/TempHome.h"

#include "SampleItems.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

using test_support::TMergedListKind;

// Items are matched by their name. TTextSampleList keeps TMergedIniList's own MergeKey.
class TKeyedSampleList : public TMergedIniList<TSampleItem>
{
protected:
    QString MergeKey(const TSampleItem* Item) const override { return Item->FName; }
};
using TTextSampleList = TMergedIniList<TSampleItem>;

void Sample(TSampleItem& Item, int I)
{
    Item.FName = QString(QChar(u'a' + I));
    Item.FValue = 3;
}

using TIndex = TProjectManager<TProjectInfo>;

QString RootOf(const QString& File)
{
    return QFileInfo(File).absolutePath();
}

// Builds the project index as a list kind from four steps, each opening the index in the folder of
// File. The steps write three projects, load and save unchanged returning the count, add a fourth
// and save, and count.
TMergedListKind ProjectIndexKind()
{
    const QString index = QStringLiteral("Projects.ini");
    return {"project index", QStringLiteral("ProjectName"),
            [index](const QString& File) {
                // TIndex takes the folder and the index name separately. RootOf strips the file
                // name, and the index name matches the "Projects.ini" path the test passes.
                TIndex projects(RootOf(File), index);
                for (const char* name : {"一", "二", "三"}) {
                    TProjectInfo* project = projects.ProjectAdd();
                    project->SetProjectName(QString::fromUtf8(name));
                }
                projects.SaveToFile();
            },
            [index](const QString& File) {
                TIndex projects(RootOf(File), index);
                projects.SaveToFile();
                return projects.Count();
            },
            [index](const QString& File) {
                TIndex projects(RootOf(File), index);
                projects.ProjectAdd()->SetProjectName(QStringLiteral("四"));
                projects.SaveToFile();
            },
            [index](const QString& File) { return TIndex(RootOf(File), index).Count(); }};
}

class MergedListOfAnotherWriterTest : public TempHomeTest, public ::testing::WithParamInterface<TMergedListKind>
{
};

} // namespace

TEST_P(MergedListOfAnotherWriterTest, ASaveWithNothingChangedLeavesTheFileAsItFoundIt)
{
    ASSERT_TRUE(QDir().mkpath(HomePath(QStringLiteral("lists"))));
    // Every kind uses the same file name in a fresh home, so the project index finds its file
    // there.
    test_support::ExpectHandWrittenFormsKept(GetParam(), HomePath(QStringLiteral("lists/Projects.ini")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MergedListOfAnotherWriterTest,
                         ::testing::Values(test_support::MergedListKind<TKeyedSampleList>("keyed list", u"Value"_s, Sample),
                                           test_support::MergedListKind<TTextSampleList>("list without keys", u"Value"_s,
                                                                                         Sample),
                                           ProjectIndexKind()),
                         test_support::MergedListKindName);
