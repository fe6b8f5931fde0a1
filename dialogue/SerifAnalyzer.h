#pragma once
// The voice-file analyzer: takes the text and voice files that voice
// synthesis wrote into a watched folder, pairs them by base name, copies each
// pair into the project folder under new names, and makes one dialogue line
// per pair (speaker, emotion and words from the text or from the file name),
// adds speakers the cast lacks and deletes the sources it copied.
#include "dialogue/SerifAnalyzerCharaList.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifSceneMsgList.h"
#include "persistence/Persistent.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TSerifAnalyzer;

// One text/voice pair.
class TSerifAnalyzerFileItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The voice and text files: full source paths, after copying the new
    // names relative to the project folder.
    Q_PROPERTY(QString Wav MEMBER FWav)
    Q_PROPERTY(QString Txt MEMBER FTxt)
public:
    explicit TSerifAnalyzerFileItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // The base name of the text file, without folder and extension.
    const QString& FileName() const { return FFileName; }
    // The full source path of the text file, kept when the pair is copied.
    const QString& TextOrg() const { return FTextOrg; }
    // True when both files are known.
    bool Enabled() const { return !FWav.isEmpty() && !FTxt.isEmpty(); }

    QString FWav;
    QString FTxt;

private:
    friend class TSerifAnalyzer;

    QString FFileName;
    QString FTextOrg;
    QString FWavOrg;
};

class TSerifAnalyzerFileList : public TRTTIPersistentIniList<TSerifAnalyzerFileItem>
{
public:
    // The first pair whose Wav (Txt) is FileName exactly, or -1.
    int IndexOfWav(const QString& FileName) const;
    int IndexOfTxt(const QString& FileName) const;
    // The first pair whose Txt or Wav without extension is FileName without
    // extension (full paths, case matters), or -1.
    int IndexOfTxtWav(const QString& FileName) const;
};

// The name of a copy: Stamp, "_", the pair's number in at least three
// digits, then Ext (".txt" or ".wav").
QString SerifCopyName(const QString& Stamp, int Number, const QString& Ext);

// The paths of Files that are halves of a voice pair: a ".txt" and a ".wav"
// (in any case) of the same path without extension, both in Files, as
// Execute pairs them. In the order of Files.
QStringList SerifPairFiles(const QStringList& Files);

// Splits a speaker part "name（emotion）" at the first opening bracket of
// "（({[｛［" and its partner of "）)}]｝］" after it; false when either is
// missing.
bool SplitSerifSpeaker(const QString& Part, QString& Speaker, QString& Emotion);

class TSerifAnalyzer : public TPersistent
{
    Q_OBJECT
public:
    explicit TSerifAnalyzer(QObject* parent = nullptr);
    ~TSerifAnalyzer() override;

    // Takes the complete pairs of FileNames (full paths in the order they
    // changed) into the project folder SendFolder and makes their lines in
    // Msgs (emptied first); Charas gets the speakers it lacks; Config gives
    // the line-break position. Only ".txt" and ".wav" files (in any case)
    // take part; other files are dropped from FileNames and left alone.
    //
    // On return FileNames holds exactly the ".txt" and ".wav" paths left over
    // (a file whose partner has not arrived yet, or both files of a pair
    // that could not be copied, to be offered again), and ErrLine their
    // number, -1 when none. True when lines were made. A pair that cannot be
    // copied whole (a copy that holds fewer bytes than its source counts as
    // failed, and so does a source that a program still holds open for
    // writing) leaves no copy and its sources untouched, and holds back no
    // other pair. Copies stream in fixed-size blocks, are synced to the disk
    // and wait under a pending name ("." + "taking-" + name) until Commit;
    // no source is deleted before it. Copies never replace a file: the
    // batch's stamp moves to the next free millisecond. An empty SendFolder
    // touches nothing and answers false.
    bool Execute(TSerifSceneMsgList* Msgs, TSerifCharaList* Charas, const QString& SendFolder,
                 QStringList& FileNames, const TSerifConfigItem* Config, int& ErrLine);

    // The lines of the last Execute are in a scene that is saved: their
    // copies take their own names (synced to the disk) and only then are
    // their sources deleted.
    void Commit();
    // The scene that lists the lines of the last Execute could not be saved:
    // their copies are removed and the sources stay. Answers the sources'
    // paths (text, voice, pair by pair), to be offered again.
    QStringList Rollback();
    // The pairs of the last Execute that could not be copied, one "name:
    // reason" each.
    const QStringList& Failures() const { return FFailures; }

    TSerifAnalyzerFileList* FileNames() const { return FFileNames.get(); }
    TSerifAnalyzerCharaList* ColorCharas() const { return FColorCharas.get(); }
    const QString& SendFolder() const { return FSendFolder; }

    // Copies made beforehand: for a source file, true when its copy was
    // prepared, with Ready the synced temporary file in the project folder
    // that holds the source's bytes as they are now (empty, with Reason, when
    // the copy failed); false to copy it here.
    std::function<bool(const QString& Source, QString& Ready, QString& Reason)> Prepared;

    // The clock of the copies' stamps (tests set a fixed one).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    bool CopyPair(TSerifAnalyzerFileItem* Pair, const QString& Stamp, int Number, QString& Reason);
    void ReadLine(TSerifSceneMsgItem* Line, const TSerifAnalyzerFileItem* Pair) const;

    std::unique_ptr<TSerifAnalyzerFileList> FFileNames;
    std::unique_ptr<TSerifAnalyzerCharaList> FColorCharas;
    QString FSendFolder;
    QList<TSerifAnalyzerFileItem*> FCopied;
    QStringList FFailures;
};

// Why a copy of a voice pair failed, in the user's words, as the status
// line shows it: the file writer's words for a failed write (a full disk,
// no permission, ...), our own for a failed read, and the reasons a copy of
// its own gives up.
QString SerifCopyReadFailure(int SystemError);
QString SerifCopyChangedReason();
QString SerifCopyCancelledReason();

// Copies Source, block by block, to a new temporary file (".copy-" and six
// characters) in Folder, synced to the disk, and answers its path; the copy
// counts only when it holds as many bytes as the source has now. Only a
// regular file is read. GoOn, when given, is asked before every block; its
// false cancels the copy. On failure nothing is left and Reason says why.
QString CopySerifFileToTemp(const QString& Source, const QString& Folder, QString& Reason,
                            const std::function<bool()>& GoOn = nullptr);

// The size of the blocks a copy moves: a voice file of any size costs no
// more memory than one block.
inline constexpr qint64 kSerifCopyBlock = 1 << 20;

// How old a temporary file of ours must be before it counts as left behind
// by a program that was ended, rather than one still being written.
constexpr int kSerifStaleTempSeconds = 60;

// Opening a project after the program was ended while it took pairs: a copy
// under its pending name that Listed (the names the saved scenes list) holds
// takes its own name, and what is left of its sources in WatchedFolders (the
// voice file of the same bytes, with the text of its base name when that is
// still there and the same) is deleted, so that the pair is a line once and
// not also waiting in its folder; a pending copy that no saved scene lists
// is removed, its sources being still whole in the watched folder; a
// half-written copy older than a minute is removed. Answers how many copies
// were put in place.
int RecoverSerifCopies(const QString& ProjectFolder, const QSet<QString>& Listed, const QStringList& WatchedFolders);
