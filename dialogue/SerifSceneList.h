#pragma once
// The scenes of a dialogue project and their file "Scene.ini".
//
// The file is always written in the nested form: an empty outer section
// "[Root]" marks it, then one outer section per scene, "[0]", "[1]", ...;
// each holds an inner section text with the brackets "{" and "}": "{Root}"
// with the scene's settings, then one section per line, "{0}", "{1}", ....
// The older flat form (list text, one "[n]" block per scene with the scene's
// lines escaped into its MsgsStr value) is still read.
#include "dialogue/SerifSceneMsgList.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QString>

#include <memory>

class TSerifSceneList;

class TSerifSceneItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The scene's tab caption.
    Q_PROPERTY(QString Name MEMBER FName)
    // The scene's lines as list text, for scenes of the flat form and scenes
    // made in memory; empty (and ignored when set) for scenes read from the
    // nested form, whose lines are sections of their own.
    Q_PROPERTY(QString MsgsStr READ MsgsStr WRITE SetMsgsStr)
public:
    explicit TSerifSceneItem(QObject* parent = nullptr);
    ~TSerifSceneItem() override;

    QString MsgsStr() const;
    void SetMsgsStr(const QString& Value);

    // The scene's own lines.
    TSerifSceneMsgList* Msgs() const { return FMsgs.get(); }
    // 0 for a scene made in memory or read from the flat form, 1 for one read
    // from the nested form. It never changes after the scene is made.
    int Version() const { return FVersion; }

    QString FName;

private:
    friend class TSerifSceneList;

    int FVersion = 0;
    std::unique_ptr<TSerifSceneMsgList> FMsgs;
};

class TSerifSceneList : public TRTTIPersistentIniList<TSerifSceneItem>
{
public:
    TSerifSceneItem* GetScenes(int Index) const { return Items(Index); }
    TSerifSceneItem* Scenes(int Index) const { return Items(Index); }

    // The form of the file last read: 0 flat, 1 nested.
    int Version() const { return FVersion; }

    // Replaces the scenes by those of Filename. A missing file gives no
    // scenes. The nested form is read scene by scene and line by line up to
    // the first number without a section, however many there are.
    void LoadFromFile() override;
    // Writes every scene and line in the nested form, replacing the file in
    // one step (a failed write leaves the old file whole and raises
    // EFCreateError); nothing when the list has no file name.
    void SaveToFile(TReplaceCheck* Check = nullptr) override;
    // Replaces the scenes by copies of Source's, each with copies of its
    // lines, and takes Source's file name: a copy that saves what Source
    // would save.
    void AssignScenes(const TSerifSceneList& Source);

private:
    int FVersion = 0;
};
