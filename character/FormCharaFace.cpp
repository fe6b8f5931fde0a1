#include "character/FormCharaFace.h"

#include "persistence/AppFolder.h"

bool CharaFaceOpen = false;

TFormCharaFace::TFormCharaFace(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("FormCharaFace"));
    resize(624, 441);

    SetAppFolderRoot(QStringLiteral("Quillmar"));
    FBound = std::make_unique<TFormCharaFaceBound>();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Face"), QStringLiteral("FaceWindow.ini")));
}

TFormCharaFace::~TFormCharaFace() = default;

void TFormCharaFace::FormShow()
{
    RestoreFormBound(*FBound, this);
    CharaFaceOpen = true;
}

void TFormCharaFace::FormClose(TCloseAction& Action)
{
    CharaFaceOpen = false;
    StoreFormBound(*FBound, this);
    Action = caFree;
}
