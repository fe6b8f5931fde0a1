#pragma once
// Dialogue lines: one line of a scene (speaker, words, voice and text files,
// and where it was last placed in the host), the owning line list of a scene,
// and a non-owning list that hands a selection of lines around.
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"
#include "platform/ObjectList.h"

#include <QSet>
#include <QString>

// S without its final CR LF; a final lone CR or LF stays.
QString DropFinalLineBreak(const QString& S);

// The full-width greater-than sign that separates the speaker from the words
// in a line's Text.
inline constexpr char16_t kSerifSpeakerMark = u'＞';

class TSerifSceneMsgItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // Voice and text files, relative to the project folder.
    Q_PROPERTY(QString FileNameWave MEMBER FFileNameWave)
    Q_PROPERTY(QString FileNameText MEMBER FFileNameText)
    // Speaker name.
    Q_PROPERTY(QString Chara MEMBER FChara)
    // The words; line breaks are CR LF.
    Q_PROPERTY(QString Voice MEMBER FVoice)
    // The number that led the source file name, 0 when none.
    Q_PROPERTY(int Index MEMBER FIndex)
    Q_PROPERTY(QString Emotion MEMBER FEmotion)
    // Length of the voice file in seconds.
    Q_PROPERTY(double WaveLength MEMBER FWaveLength)
    // Set once the line has been placed in the host.
    Q_PROPERTY(bool IsOutput MEMBER FIsOutput)
    // Kept in the file; nothing sets or reads it.
    Q_PROPERTY(bool IsFind MEMBER FIsFind)
    // Layer and start frame of the line's text object as last placed.
    Q_PROPERTY(int Layer MEMBER FLayer)
    Q_PROPERTY(int FrameStart MEMBER FFrameStart)
    // Kept in the file; placing a line writes 0.
    Q_PROPERTY(int SceneId MEMBER FSceneId)
public:
    explicit TSerifSceneMsgItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // The value last written to Text (not stored); empty for a new line.
    const QString& Text() const { return FText; }
    // Keeps Value and splits it at its first "＞": the part before becomes
    // Chara, the part after Voice (without a final CR LF). Without "＞" the
    // whole value becomes Voice and Chara keeps its value.
    void SetText(const QString& Value);

    // Rewraps Voice: every CR LF pair goes, then, for LineIndex > 0, one CR LF
    // is put after the first LineIndex characters (none when that is the
    // whole text). An empty Voice stays as it is.
    void SetLinePosition(int LineIndex);

    // Deletes the line's voice and text files from ProjectFolder (given with
    // its final "/"), each when it exists. A stored name is used only when it
    // is one plain file name, so a hand-edited scene file can never point a
    // deletion outside the project folder; an empty ProjectFolder deletes
    // nothing. Names in Keep (files other lines still use) stay. Failures
    // are ignored.
    void DeleteItemFile(const QString& ProjectFolder, const QSet<QString>& Keep = {}) const;

    QString FFileNameWave;
    QString FFileNameText;
    QString FChara;
    QString FVoice;
    qint32 FIndex = 0;
    QString FEmotion;
    double FWaveLength = 0;
    bool FIsOutput = false;
    bool FIsFind = false;
    qint32 FLayer = 0;
    qint32 FFrameStart = 0;
    qint32 FSceneId = 0;

private:
    QString FText;
};

// The lines of one scene. Stored as the numbered sections of the scene's
// part of the scene file, or as list text inside the scene's MsgsStr.
class TSerifSceneMsgList : public TRTTISectionPersistentList<TSerifSceneMsgItem>
{
public:
    // The line at Index; an index outside the list raises the list's range
    // error.
    TSerifSceneMsgItem* GetMsgs(int Index) const { return Items(Index); }
    TSerifSceneMsgItem* Msgs(int Index) const { return Items(Index); }

    // SetLinePosition (LineIndex) on every line in order.
    void SetLinePosition(int LineIndex);
};

// Lines picked from scenes, in the order they were picked; the list does not
// own them.
class TSerifSceneMsgListEx : public TObjectList<TSerifSceneMsgItem>
{
public:
    TSerifSceneMsgListEx() : TObjectList<TSerifSceneMsgItem>(false) {}

    TSerifSceneMsgItem* GetMsgs(int Index) const { return Items(Index); }
    TSerifSceneMsgItem* Msgs(int Index) const { return Items(Index); }
};
