#include "music/song/SongReader.h"

#include <QFileInfo>

TMusicFileKind MusicFileKind(const QString& FileName)
{
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == u"mid" || ext == u"midi" || ext == u"smf")
        return TMusicFileKind::SMF;
    if (ext == u"ust")
        return TMusicFileKind::UST;
    if (ext == u"vsq" || ext == u"vsqx")
        return TMusicFileKind::VSQX;
    return TMusicFileKind::None;
}
