#pragma once
// What stands in a document's file, to tell a change another program made
// from this program's own: a file this program writes whole is replaced
// only while it still holds what this program last read or wrote of it.
#include <QByteArray>
#include <QString>

#include <functional>

// The state of a file: "xxh3:" and the 128-bit XXH3 hash of its bytes (a
// hash for telling changed bytes apart at memory speed; nobody forges this
// program's files, so no cryptographic digest is needed), NoFileState when
// nothing stands at its name, or UnreadableFileState for something that
// cannot be read as a document (a pipe, a folder, a file too large, one the
// system refuses). States live in memory only, never in a file.
inline constexpr const char* NoFileState = "none";
inline constexpr const char* UnreadableFileState = "unreadable";
// The state a document is given while its file is still being read
// elsewhere (another thread reads it and tells the state afterwards): it is
// no state a file can have, so a save before the read is told never replaces
// what stands there.
inline constexpr const char* ReadLaterFileState = "read-later";
QByteArray FileStateOfBytes(const QByteArray& Bytes);

// The state this program (any of its threads) last wrote to File through
// SaveBytesToFile (durable saves of a file whose writes are noted, below;
// empty when it wrote none).
QByteArray LastWrittenFileState(const QString& File);
// Records a write of File; SaveBytesToFile calls it.
void NoteFileWritten(const QString& File, const QByteArray& State);
// Whether this program's writes of File are noted: once a TFileReadWatch or
// a TReplaceCheck was made for File (a document written whole reads or
// saves it, and its later saves compare the file with what this program last
// wrote there), for the rest of the run. The durable saves of every other
// file take no state of their bytes: nothing compares them.
bool FileWritesNoted(const QString& File);

// For benchmarks, which measure a save or a show beside the same work
// without the compare: while Off, reads note no state of their bytes (a
// constant one instead), no save is compared (no TReplaceCheck covers a
// write) and no write is noted.
void SetFileComparesOffForBenchmarks(bool Off);

// While it lives, what this thread reads of File as a settings, list or
// section file (ReadSettingsFileBytes) is noted here: the state of the
// bytes read, or NoFileState when nothing was there.
class TFileReadWatch
{
public:
    explicit TFileReadWatch(const QString& File);
    ~TFileReadWatch();
    TFileReadWatch(const TFileReadWatch&) = delete;
    TFileReadWatch& operator=(const TFileReadWatch&) = delete;

    // Whether File was read, and the state of the last read.
    bool Seen() const { return !FState.isEmpty(); }
    const QByteArray& State() const { return FState; }

    // Notes a read of FileName: its bytes, or the state found instead
    // (ReadSettingsFileBytes calls them).
    static void NoteBytes(const QString& FileName, const QByteArray& Bytes);
    static void NoteState(const QString& FileName, const QByteArray& State);

    const QString& File() const { return FFile; }
    TFileReadWatch* Outer() const { return FOuter; }

private:
    QString FFile;
    QByteArray FState;
    TFileReadWatch* FOuter = nullptr;
};

// A compare asked for by a save: a durable SaveBytesToFile of File given
// this check (persistence/TextFile.h) replaces the file only when
// MayReplace accepts what stands there at that moment (the state is taken
// just before the new bytes take the file's name), or when that holds the
// very bytes being written (nothing is lost). Otherwise the file is left as
// it is and the new bytes, written and synced all the same, go beside it
// under a name no other file has ("<File>.not-saved-<date-time>", "-2",
// "-3", ...; see KeepBeside, persistence/RenameNoReplace.h), or over
// Previous, a copy kept so before that still holds exactly PreviousState
// (this program's own, written again rather than kept twice). The check
// answers afterwards what became of the bytes.
class TReplaceCheck
{
public:
    TReplaceCheck(const QString& File, std::function<bool(const QByteArray& StateNow)> MayReplace,
                  const QString& Previous = QString(), const QByteArray& PreviousState = QByteArray());
    TReplaceCheck(const TReplaceCheck&) = delete;
    TReplaceCheck& operator=(const TReplaceCheck&) = delete;

    // The state of the bytes written (to File or beside it); empty when no
    // save of File came by.
    const QByteArray& Written() const { return FWritten; }
    // Where the bytes went instead of File; empty when File was written.
    const QString& KeptAs() const { return FKeptAs; }
    // The state found at File when the bytes were kept aside.
    const QByteArray& Found() const { return FFound; }

    // Whether a write of FileName is compared through this check: a write
    // of its own file, while compares are on (SaveBytesToFile). A document
    // whose save writes another file too writes that one as it is.
    bool Covers(const QString& FileName) const;
    bool MayReplace(const QByteArray& StateNow) const { return !FMayReplace || FMayReplace(StateNow); }
    const QString& Previous() const { return FPrevious; }
    const QByteArray& PreviousState() const { return FPreviousState; }
    // What became of the bytes (SaveBytesToFile).
    void Done(const QByteArray& Written, const QString& KeptAs, const QByteArray& Found);

private:
    QString FFile;
    std::function<bool(const QByteArray&)> FMayReplace;
    QString FPrevious;
    QByteArray FPreviousState;
    QByteArray FWritten;
    QString FKeptAs;
    QByteArray FFound;
};

// The key under which a file is known here: its absolute, cleaned path.
QString FileStateKey(const QString& File);
