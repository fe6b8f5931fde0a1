#include "music/FormMusic.h"

#include "persistence/AppFolder.h"

bool MusicOpen = false;

TFormMusic::TFormMusic(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("音楽ツール"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(421, 553);

    SetAppFolderRoot(QStringLiteral("Quillmar"));
    FBound = std::make_unique<TRTTIFormBounds>();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Music"), QStringLiteral("MusicWindow.ini")));
}

TFormMusic::~TFormMusic() = default;

void TFormMusic::FormShow()
{
    RestoreFormBound(*FBound, this);
    MusicOpen = true;
}

void TFormMusic::FormClose(TCloseAction& Action)
{
    MusicOpen = false;
    StoreFormBound(*FBound, this);
    Action = caFree;
}
