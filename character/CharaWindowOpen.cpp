/*
 * Reads a character's PSD file into a window's shared picture and, only when that read succeeds,
 * its costume, face and element files into the window's lists. LoadPicture turns a missing file,
 * an error text or an exception into one message and clears the picture. On that message
 * LoadCharaModels empties each list and its file name, so nothing can be saved to the character's
 * files.
 */
#include "character/CharaWindowOpen.h"

#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/PSDElementList.h"
#include "character/PSDImageAviUtl2.h"
#include "platform/DebugOutput.h"

#include <QFileInfo>

#include <exception>

namespace {

// Why the picture of Path could not be read; empty when it was.
QString LoadPicture(TPSDImageAviUtl2& Picture, const QString& Path)
{
    if (!QFileInfo(Path).isFile()) {
        Picture.Clear();
        return QStringLiteral("PSDファイルが見つかりません: ") + Path;
    }
    QString reason;
    try {
        Picture.LoadFromFile(Path);
        reason = Picture.LoadError();
    } catch (const std::exception& e) {
        // An error text the picture recorded before throwing is preferred over the exception's own
        // text.
        reason = Picture.LoadError().isEmpty() ? QString::fromUtf8(e.what()) : Picture.LoadError();
    }
    if (reason.isEmpty())
        return QString();
    Picture.Clear();
    return QStringLiteral("PSDファイルを読み込めません: ") + Path + QStringLiteral(" (") + reason + u')';
}

} // namespace

QString LoadCharaModels(const TCharaItem& Chara, const TCharaWindowModels& Models)
{
    const QString failure = LoadPicture(*Models.Picture, Chara.FileName());
    if (!failure.isEmpty()) {
        Models.CharaPSDs->Clear();
        Models.CharaPSDs->SetFileName(QString());
        Models.Faces->Clear();
        Models.Faces->SetFilename(QString());
        Models.Elements->Clear();
        Models.Elements->SetFileName(QString());
        return failure;
    }
    // Each load is guarded on its own, so one unreadable file does not stop the others from
    // loading.
    platform::Guarded("LoadCharaPSD", [&] { Chara.LoadCharaPSD(Models.CharaPSDs); });
    platform::Guarded("LoadCharaFace", [&] { Chara.LoadCharaFace(Models.Faces); });
    // The elements are read with the picture, which must already hold the character's file.
    platform::Guarded("LoadCharaElements", [&] { Chara.LoadCharaElements(Models.Elements, Models.Picture); });
    return QString();
}
