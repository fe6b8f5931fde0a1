/*
 * Reads a character's PSD file into a picture and turns each failure into one message for the
 * user. A missing file is answered before any read. A load error the reader sets without throwing
 * becomes a NotPsd read fault. Every std::exception empties the picture, goes to the debugger
 * output and is worded by UnreadableFileText.
 */
#include "character/PictureLoad.h"

#include "character/PSDImageAviUtl2.h"
#include "persistence/ReadFaultText.h"
#include "platform/DebugOutput.h"
#include "platform/ReadFault.h"
#include "platform/RegularFile.h"

#include <exception>

QString LoadPictureFile(TPSDImageAviUtl2& Picture, const QString& Path, TPSDImageAviUtl2* Read)
{
    if (platform::FileKindOf(Path) == platform::TFileKind::Missing) {
        Picture.Clear();
        return QStringLiteral("PSDファイルが見つかりません: ") + Path;
    }
    try {
        // A fault-free read already made of the same path is taken over instead of a second read
        // of the file; Read must not be Picture itself.
        if (Read && Read != &Picture && Read->FileName() == Path && Read->LoadError().isEmpty())
            Picture.LoadFromRead(*Read);
        else
            Picture.LoadFromFile(Path);
        if (Picture.LoadError().isEmpty())
            return QString();
        // A file that is no PSD file at all (its name, its signature), which
        // the reader leaves empty without raising.
        throw EReadFault(TReadFault::NotPsd, Picture.LoadError().toStdString());
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("LoadPicture %1: %2").arg(Path, QString::fromUtf8(e.what())));
        Picture.Clear();
        return UnreadableFileText(Path, e);
    }
}
