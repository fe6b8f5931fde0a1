#include "character/FormChara.h"

#include "persistence/AppFolder.h"

bool CharaOpen = false;

TFormChara::TFormChara(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("服装と表情"));
    // A sizeable tool window that stays on top.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(448, 478);

    SetAppFolderRoot(QStringLiteral("Quillmar"));
    FBound = std::make_unique<TFormCharaBound>();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Dress"), QStringLiteral("DressWindow.ini")));
}

TFormChara::~TFormChara() = default;

void TFormChara::FormShow()
{
    RestoreFormBound(*FBound, this);
    CharaOpen = true;
}

void TFormChara::FormClose(TCloseAction& Action)
{
    CharaOpen = false;
    StoreFormBound(*FBound, this);
    Action = caFree;
}
