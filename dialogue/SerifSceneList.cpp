/*
 * Reads and writes the scene file in either of its forms and copies scene lists. LoadFromFile
 * looks for an outer "Root" section to choose the form. For the flat form it hands the file to the
 * base list reader. For the nested form it loads each numbered outer section into a second parser
 * with curly brackets, then fills a new scene's settings from "{Root}" and its lines from the
 * other inner sections. SaveToFile builds the same nesting in reverse. Each scene's FVersion
 * decides whether MsgsStr carries the lines.
 */
#include "dialogue/SerifSceneList.h"

#include "persistence/SectionFileManager.h"

#include <QFileInfo>

namespace {

const QString kRoot = QStringLiteral("Root");

} // namespace

TSerifSceneItem::TSerifSceneItem(QObject* parent)
    : TRTTIPersistentIni(parent), FMsgs(std::make_unique<TSerifSceneMsgList>())
{
}

TSerifSceneItem::~TSerifSceneItem() = default;

QString TSerifSceneItem::MsgsStr() const
{
    // A scene read from the nested form gives empty text here, because its lines are saved as
    // sections of their own.
    return FVersion == 0 ? FMsgs->SerializeToText() : QString();
}

void TSerifSceneItem::SetMsgsStr(const QString& Value)
{
    if (FVersion == 0)
        FMsgs->DeserializeFromText(Value);
}

void TSerifSceneList::LoadFromFile()
{
    // Clearing first means a missing file leaves the list empty instead of keeping the old scenes.
    Clear();
    if (!QFileInfo::exists(Filename()))
        return;
    TSectionFileManager outer;
    outer.LoadFromFile(Filename());
    // Without the "[Root]" marker the file is in the flat form, which the base list reader
    // handles.
    if (!outer.GetSection(kRoot)) {
        FVersion = 0;
        TRTTIPersistentIniList<TSerifSceneItem>::LoadFromFile();
        return;
    }
    FVersion = 1;
    TSectionFileManager inner;
    // Curly brackets let the inner sections sit among the outer section's lines without being
    // taken for outer sections.
    inner.SetBrackets(QStringLiteral("{"), QStringLiteral("}"));
    // Each number needs a section of its own, so the count bounds the loop.
    for (int i = 0; i < outer.SectionCount(); ++i) {
        const QStringList* lines = outer.GetSection(QString::number(i));
        // Reading stops at the first missing number, so sections after a gap are never read.
        if (!lines)
            break;
        inner.LoadFromStrings(*lines);
        TSerifSceneItem* scene = AddNew();
        // Before its settings, so that a MsgsStr copy in them is ignored.
        scene->FVersion = 1;
        if (const QStringList* settings = inner.GetSection(kRoot))
            scene->DeserializeFromStrings(scene, *settings);
        scene->Msgs()->LoadFromSections(inner);
    }
}

void TSerifSceneList::SaveToFile(TReplaceCheck* Check)
{
    if (Filename().isEmpty())
        return;
    TSectionFileManager outer;
    // This empty section is the marker LoadFromFile tests for.
    outer.AddSection(kRoot, QStringList());
    TSectionFileManager inner;
    inner.SetBrackets(QStringLiteral("{"), QStringLiteral("}"));
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        TSerifSceneItem* scene = Items(i);
        // The inner parser is reused, so it is cleared so that no sections carry over from the
        // previous scene.
        inner.Clear();
        lines.clear();
        scene->SerializeToStrings(scene, lines);
        inner.AddSection(kRoot, lines);
        scene->Msgs()->SaveToSections(inner);
        lines.clear();
        inner.SaveToStrings(lines);
        // For example, scene 0's "{Root}", "{0}" and "{1}" text becomes the body of "[0]".
        outer.AddSection(QString::number(i), lines);
    }
    outer.SaveToFile(Filename(), Check);
}

void TSerifSceneList::AssignScenes(const TSerifSceneList& Source)
{
    // Without this guard, Clear would empty Source before it was copied.
    if (&Source == this)
        return;
    Clear();
    for (const TSerifSceneItem* from : Source) {
        TSerifSceneItem* scene = AddNew();
        // Copying FVersion keeps MsgsStr behaving the same in the copy.
        scene->FVersion = from->FVersion;
        scene->FName = from->FName;
        scene->Msgs()->Assign(from->Msgs());
    }
    FVersion = Source.FVersion;
    SetFilename(Source.Filename());
}
