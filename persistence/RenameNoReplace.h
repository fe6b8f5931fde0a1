#pragma once
// Names taken without replacing anything that stands there, and the one
// routine that keeps a copy beside a file.
#include <QByteArray>
#include <QString>

// Moves From to To unless something stands at To (false, errno EEXIST then,
// or the system's error); true when moved. A rename that refuses to replace
// where the file system has one (renameat2 with RENAME_NOREPLACE), else a
// second name (a link, which fails where a name stands) and the first
// dropped. Where the file system has neither (some FUSE and network file
// systems), a regular file From is copied into To, created exclusively
// (O_CREAT | O_EXCL), synced, and From removed; a link, a pipe or a device at
// From is never opened, only moved by a rename or a link.
bool RenameNoReplace(const QString& From, const QString& To);

// The one way a copy is kept beside a file: the writer's bytes that must not
// replace a file another program changed, and a file that could not be read
// moved out of its name (persistence/UnreadableFile.h). From (a synced
// temporary file, or the unreadable file itself, in FileName's folder) takes
// the first free name "<FileName>.<Kind>-<yyyyMMdd-HHmmss>", "-2", "-3", ...
// (RenameNoReplace: never a name that stands, however many programs keep
// copies at once). The name fits the file system's limit on a name
// (FittedFileName: the stem shortened, the stamp and number kept). When
// Previous (an earlier copy kept so for the same document) still holds
// exactly PreviousState, From replaces it instead. Answers the path of the
// copy, which is on the disk (its name in its folder too); empty, with errno
// set, when none could be made.
QString KeepBeside(const QString& From, const QString& FileName, const QString& Kind,
                   const QString& Previous = QString(), const QByteArray& PreviousState = QByteArray());

// The longest name (in bytes) the file system of Folder takes; 255 when it
// does not say.
qsizetype FileNameMaxOf(const QString& Folder);
// Name, shortened so that it and ExtraBytes more bytes fit in NameMax bytes
// as the file system counts them (UTF-8): whole characters go from the end
// of its stem (the name before its last dot), never a part of one, and its
// ending (".Ini") stays; where that leaves no stem, characters go from the
// end of the whole name. A name that fits is answered as it is.
QString FittedFileName(const QString& Name, qsizetype ExtraBytes, qsizetype NameMax);
