#pragma once
// TFileWrites counts the times a file is written whole while it lives: the
// one file writer renames a finished temporary file over the file, and the
// system reports each rename into the folder at once (inotify), so the
// count is exact as soon as the save has returned, without a clock. A file
// written in place (closed after writing) counts as well.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstddef>

#include <sys/inotify.h>
#include <unistd.h>

class TFileWrites
{
public:
    explicit TFileWrites(const QString& File)
        : FName(QFile::encodeName(QFileInfo(File).fileName())), FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (FFd >= 0)
            FWatch = ::inotify_add_watch(FFd, QFile::encodeName(QFileInfo(File).absolutePath()).constData(),
                                         IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~TFileWrites()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileWrites(const TFileWrites&) = delete;
    TFileWrites& operator=(const TFileWrites&) = delete;

    // False when the folder cannot be watched (the count would mean nothing).
    bool Watching() const { return FWatch >= 0; }

    // The writes of the file since the last call (or since this was made).
    int Take()
    {
        int writes = 0;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(FFd, buffer, sizeof buffer);
            if (got <= 0)
                return writes;
            for (std::size_t at = 0; at + sizeof(inotify_event) <= std::size_t(got);) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QByteArray(event->name) == FName)
                    ++writes;
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    QByteArray FName;
    int FFd = -1;
    int FWatch = -1;
};
