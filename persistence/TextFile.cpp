#include "persistence/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <system_error>

QString TrimControls(const QString& Text)
{
    const QStringView trimmed = TrimmedControls(Text);
    // A text without anything to remove is shared, not copied.
    return trimmed.size() == Text.size() ? Text : trimmed.toString();
}

namespace {

// Calls Line(start, length) for each line of Text.
template <class Fn>
void ForEachTextLine(QStringView Text, Fn&& Line)
{
    const char16_t* const begin = Text.utf16();
    const char16_t* const end = begin + Text.size();
    const char16_t* start = begin;
    for (const char16_t* p = begin; p < end; ++p) {
        // One comparison passes over almost every character.
        if (*p > u'\r' || (*p != u'\r' && *p != u'\n'))
            continue;
        Line(start - begin, p - start);
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    if (start < end)
        Line(start - begin, end - start);
}

} // namespace

QStringList SplitTextLines(const QString& Text)
{
    QStringList lines;
    ForEachTextLine(Text, [&](qsizetype start, qsizetype length) { lines.append(Text.mid(start, length)); });
    return lines;
}

QList<QStringView> SplitTextLineViews(QStringView Text)
{
    QList<QStringView> lines;
    ForEachTextLine(Text, [&](qsizetype start, qsizetype length) { lines.append(Text.sliced(start, length)); });
    return lines;
}

QList<QStringView> LineViews(const QStringList& Lines)
{
    QList<QStringView> views;
    views.reserve(Lines.size());
    for (const QString& line : Lines)
        views.append(line);
    return views;
}

QString JoinTextLines(const QStringList& Lines)
{
    // Reserved in one step: growing a long text line by line would copy it
    // again and again.
    qsizetype size = 0;
    for (const QString& line : Lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : Lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void RaiseCreateFileError(const QString& FileName, const QString& Reason)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).toStdString());
}

namespace {

// The system's reason for a failed write when the file's own says nothing
// ("Unknown error"): "No space left on device" is what the user needs to hear.
QString WriteFailure(const QFileDevice& File, int SystemError)
{
    QString reason = File.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && SystemError != 0)
        reason = QString::fromStdString(std::generic_category().message(SystemError));
    return reason;
}

} // namespace

void SaveBytesToFile(const QByteArray& Bytes, const QString& FileName, TFileDurability Durability)
{
    if (FileName.isEmpty())
        RaiseCreateFileError(FileName, QStringLiteral("No file name was given."));
    if (Durability == TFileDurability::Cached) {
        QFile file(FileName);
        // Created new (O_EXCL): a file of that name is left as it is.
        errno = 0;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            RaiseCreateFileError(FileName, WriteFailure(file, errno));
        errno = 0;
        const bool ok = file.write(Bytes) == Bytes.size() && file.flush();
        const int systemError = errno;
        if (!ok) {
            const QString reason = WriteFailure(file, systemError);
            file.close();
            // A cut-off picture would stand where a later reader looks; the
            // file is the one this write created.
            file.remove();
            RaiseCreateFileError(FileName, reason);
        }
        return;
    }
    QSaveFile file(FileName);
    // The buffer is flushed before commit: commit does not notice bytes that
    // never reached the disk (a full disk, a size limit) and would put the
    // cut-off file in place of the old one.
    bool ok = file.open(QIODevice::WriteOnly);
    int systemError = 0;
    if (ok) {
        errno = 0;
        ok = file.write(Bytes) == Bytes.size() && file.flush();
        systemError = errno;
    }
    if (ok) {
        errno = 0;
        ok = file.commit();
        systemError = errno;
    }
    if (!ok)
        RaiseCreateFileError(FileName, WriteFailure(file, systemError));
}

void SaveStringsUtf8(const QStringList& Lines, const QString& FileName)
{
    SaveBytesToFile(JoinTextLines(Lines).toUtf8(), FileName);
}

void SaveStringsUtf8Bom(const QStringList& Lines, const QString& FileName)
{
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += JoinTextLines(Lines).toUtf8();
    SaveBytesToFile(bytes, FileName);
}
