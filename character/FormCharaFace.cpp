#include "character/FormCharaFace.h"

bool CharaFaceOpen = false;

TFormCharaFace::TFormCharaFace(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormCharaFaceBound>(), QStringLiteral("Face"),
                QStringLiteral("FaceWindow.ini"), CharaFaceOpen)
{
    setWindowTitle(QStringLiteral("FormCharaFace"));
    resize(624, 441);
}

TFormCharaFace::~TFormCharaFace() = default;
