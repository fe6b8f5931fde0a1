#pragma once
// What stands in a document's file, to tell a change another program made
// from this program's own: a file this program writes whole is replaced
// only while it still holds what this program last read or wrote of it.
#include <QByteArray>
#include <QString>

#include <functional>

// The state of a file: "sha256:" and the digest of its bytes, NoFileState
// when nothing stands at its name, or UnreadableFileState for something
// that cannot be read as a document (a pipe, a folder, a file too large,
// one the system refuses).
inline constexpr const char* NoFileState = "none";
inline constexpr const char* UnreadableFileState = "unreadable";
QByteArray FileStateOfBytes(const QByteArray& Bytes);

// The state this program (any of its threads) last wrote to File through
// SaveBytesToFile (durable saves; empty when it wrote none).
QByteArray LastWrittenFileState(const QString& File);
// Records a write of File; SaveBytesToFile calls it.
void NoteFileWritten(const QString& File, const QByteArray& State);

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

// While it lives, this thread's durable SaveBytesToFile of File replaces the
// file only when MayReplace accepts what stands there at that moment (the
// state is taken just before the new bytes take the file's name), or when
// that holds the very bytes being written (nothing is lost). Otherwise
// the file is left as it is and the new bytes, written and synced all the
// same, go beside it under a name no other file has ("<File>.not-saved-
// <date-time>", "-2", "-3", ...; see WriteBesideFile), or over Previous,
// a copy kept so before that still holds exactly PreviousState (this
// program's own, written again rather than kept twice).
class TReplaceCheck
{
public:
    TReplaceCheck(const QString& File, std::function<bool(const QByteArray& StateNow)> MayReplace,
                  const QString& Previous = QString(), const QByteArray& PreviousState = QByteArray());
    ~TReplaceCheck();
    TReplaceCheck(const TReplaceCheck&) = delete;
    TReplaceCheck& operator=(const TReplaceCheck&) = delete;

    // The state of the bytes written (to File or beside it); empty when no
    // save of File came by.
    const QByteArray& Written() const { return FWritten; }
    // Where the bytes went instead of File; empty when File was written.
    const QString& KeptAs() const { return FKeptAs; }
    // The state found at File when the bytes were kept aside.
    const QByteArray& Found() const { return FFound; }

    // The check of this thread for FileName, or null (SaveBytesToFile).
    static TReplaceCheck* For(const QString& FileName);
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
    TReplaceCheck* FOuter = nullptr;
};

// The key under which a file is known here: its absolute, cleaned path.
QString FileStateKey(const QString& File);
