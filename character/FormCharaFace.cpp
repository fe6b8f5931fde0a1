#include "character/FormCharaFace.h"

#include "host/ToolTitles.h"

bool CharaFaceOpen = false;

TFormCharaFace::TFormCharaFace(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormCharaFaceBound>(), QStringLiteral("Face"),
                QStringLiteral("FaceWindow.ini"), CharaFaceOpen)
{
    setWindowTitle(CharaFaceWindowTitle);
    resize(624, 441);
}

TFormCharaFace::~TFormCharaFace() = default;
