#include "music/FormMusic.h"

#include "host/ToolTitles.h"

bool MusicOpen = false;

TFormMusic::TFormMusic(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TRTTIFormBounds>(), QStringLiteral("Music"),
                QStringLiteral("MusicWindow.ini"), MusicOpen)
{
    setWindowTitle(MusicWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(421, 553);
}

TFormMusic::~TFormMusic() = default;
