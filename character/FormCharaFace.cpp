#include "character/FormCharaFace.h"

#include "host/ToolTitles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

bool CharaFaceOpen = false;

TFormCharaFace::TFormCharaFace(QObject* AOwner)
    : TFormCharaBase(AOwner, std::make_unique<TFormCharaFaceBound>(), QStringLiteral("Face"),
                     QStringLiteral("FaceWindow.ini"), CharaFaceOpen)
{
    setWindowTitle(CharaFaceWindowTitle);
    resize(624, 441);
    FormCreate();
}

TFormCharaFace::~TFormCharaFace()
{
    FormDestroy();
}

TFormCharaFaceBound& TFormCharaFace::FormBound() const
{
    return static_cast<TFormCharaFaceBound&>(Bound());
}

void TFormCharaFace::FormCreate()
{
    CreateModels();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    PanelSelect = NewPanel(this, "PanelSelect", new QVBoxLayout);
    PanelSelect->setFixedWidth(129);
    layout->addWidget(PanelSelect);
    PanelFace = NewPanel(this, "PanelFace", new QVBoxLayout);
    layout->addWidget(PanelFace, 1);
    CreateFrames();
}

void TFormCharaFace::FormDestroy()
{
    FreeCharaParts();
}
