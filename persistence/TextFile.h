#pragma once
// Small text routines shared by the settings, list and section files.
#include <QString>
#include <QStringList>

#include "persistence/FileErrors.h"

class TReplaceCheck;

// Blanks and control characters (every character up to U+0020) removed from
// both ends.
QString TrimControls(const QString& Text);
// The same, as a view into Text (nothing is copied). Inline: readers call
// it for every line of long documents.
inline QStringView TrimmedControls(QStringView Text)
{
    qsizetype b = 0, e = Text.size();
    while (b < e && Text[b].unicode() <= 0x20)
        ++b;
    while (e > b && Text[e - 1].unicode() <= 0x20)
        --e;
    return Text.sliced(b, e - b);
}

// Splits a text into lines at CR LF, CR or LF; a line break at the very end
// gives no empty last line.
QStringList SplitTextLines(const QString& Text);
// The same lines as views into Text (Text must outlive them).
QList<QStringView> SplitTextLineViews(QStringView Text);
// Views of the lines of a list.
QList<QStringView> LineViews(const QStringList& Lines);

// The lines joined by CR LF, with a CR LF after the last line.
QString JoinTextLines(const QStringList& Lines);

// Raises EFCreateError with the message every file writer gives:
// Cannot create file "<FileName>". <Reason>
[[noreturn]] void RaiseCreateFileError(const QString& FileName, const QString& Reason);

// The one writer of whole files: Bytes replace the file in one step (a
// temporary file in the same folder is renamed over it), so a failed write
// leaves the old file as it was. An empty FileName (a data-folder path asked
// for before the data folder was fixed) is refused rather than written in the
// working directory. Raises EFCreateError naming the path when it fails.
//
// Durable (the default) also waits until the system has the file, and its
// name in its folder, on the disk, which a user's own file needs. Its
// temporary file is "." + name + ".save-" + six letters or digits (the
// name shortened where that would pass the file system's limit); such
// files older than kStaleSaveTempSeconds (left by a program that was ended
// during a save) are removed by the next save of the same file. Cached leaves
// that to the system and creates a new file under the name (a failed write
// removes what it wrote): it never replaces, truncates or removes a file that
// is already there, which may be another program's, and raises instead (the
// file then still exists). Only
// for files that can be made again and that no one reads before the write
// returns, such as the thumbnail cache's pictures, where waiting for the disk
// once per picture costs more than making the picture.
// A durable save of a file whose writes are noted (FileWritesNoted) records
// what it wrote (LastWrittenFileState); the saves of other files take no
// state of their bytes.
enum class TFileDurability { Durable, Cached };
constexpr int kStaleSaveTempSeconds = 60;
void SaveBytesToFile(const QByteArray& Bytes, const QString& FileName,
                     TFileDurability Durability = TFileDurability::Durable);
// A durable save that asks for the compare: given a Check that covers
// FileName (persistence/FileState.h), the file is replaced only when the
// check accepts what stands there, else the bytes are kept beside it
// (KeepBeside) and the check says where. Null: the durable save above.
void SaveBytesToFile(const QByteArray& Bytes, const QString& FileName, TReplaceCheck* Check);

// Writes Bytes as a new file beside FileName, in its folder, for a
// document kept next to a file it must not replace:
// "<FileName>.<Kind>-<yyyyMMdd-HHmmss>" ("-2", "-3", ... while that is
// taken; the name shortened to fit). The bytes are written and synced under
// a temporary name first, which then takes the name through KeepBeside
// (persistence/RenameNoReplace.h, the routine every copy kept beside goes
// through), so two programs keeping copies in the same second never replace
// each other's. Answers the name; raises as SaveBytesToFile does, naming
// FileName.
QString WriteBesideFile(const QByteArray& Bytes, const QString& FileName, const QString& Kind);

// Writes Bytes as a new file FileName, durably (synced under a temporary
// name first), and never over anything that stands there: false, with
// nothing written, when the name is taken. Raises as SaveBytesToFile does.
bool SaveBytesAsNewFile(const QByteArray& Bytes, const QString& FileName);

// Writes the lines as UTF-8, CR LF after every line, through SaveBytesToFile
// (compared through Check when given).
void SaveStringsUtf8(const QStringList& Lines, const QString& FileName, TReplaceCheck* Check = nullptr);
// The same with a byte-order mark first, compared through Check when given.
void SaveStringsUtf8Bom(const QStringList& Lines, const QString& FileName, TReplaceCheck* Check = nullptr);
