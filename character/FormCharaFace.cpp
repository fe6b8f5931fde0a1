/*
 * Builds the face window on the shared character-window base, handing it a TFormCharaFaceBound,
 * its ini file and the CharaFaceOpen flag. The constructor lays out the face panel, frames and
 * drop target, and the destructor frees the character parts.
 */
#include "character/FormCharaFace.h"

#include "host/ToolTitles.h"

#include <QBoxLayout>
#include <QVBoxLayout>

bool CharaFaceOpen = false;

TFormCharaFace::TFormCharaFace(QObject* AOwner)
    : TFormCharaBase(AOwner, std::make_unique<TFormCharaFaceBound>(), QStringLiteral("Face"),
                     QStringLiteral("FaceWindow.ini"), CharaFaceOpen)
{
    setWindowTitle(CharaFaceWindowTitle);
    resize(624, 441);
    SetSmallestSize(QSize(270, 150));
    FormCreate();
}

TFormCharaFace::~TFormCharaFace()
{
    FormDestroy();
}

TFormCharaFaceBound& TFormCharaFace::FormBound() const
{
    // The cast holds because the constructor gives the base a TFormCharaFaceBound, so Bound() is
    // always that type here.
    return static_cast<TFormCharaFaceBound&>(Bound());
}

void TFormCharaFace::FormCreate()
{
    CreateModels();
    QBoxLayout* layout = NewWindowLayout();
    PanelFace = NewPanel(this, "PanelFace", new QVBoxLayout);
    layout->addWidget(PanelFace, 1);
    CreateFrames();
    // This window is the face page already.
    FFrameList->SetFaceButton(false);
    AttachDrop();
}

void TFormCharaFace::FormDestroy()
{
    FreeCharaParts();
}
