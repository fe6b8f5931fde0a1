#include "character/FormCharaFace.h"

#include "character/CharaWindowOpen.h"
#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

bool CharaFaceOpen = false;

TFormCharaFace::TFormCharaFace(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormCharaFaceBound>(), QStringLiteral("Face"),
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
    // The window base has fixed the data folder and named the bounds' file.
    FCharas = std::make_unique<TCharaList>();
    FCharas->SetFilename(GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini")));
    platform::Guarded("TFormCharaFace.FormCreate", [this] { FCharas->LoadFromFile(); });
    FCharaPSDs = std::make_unique<TCharaPSDList>();
    FFaces = std::make_unique<TCharaFaceList>();
    FElements = std::make_unique<TPSDElementList>();
    FPsdImage = std::make_unique<TPSDImageAviUtl2>();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    for (QFrame** panel : {&PanelSelect, &PanelFace}) {
        *panel = new QFrame(this);
        (*panel)->setFrameStyle(QFrame::NoFrame);
        auto* inner = new QVBoxLayout(*panel);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
    }
    PanelSelect->setObjectName(QStringLiteral("PanelSelect"));
    PanelSelect->setFixedWidth(129);
    PanelFace->setObjectName(QStringLiteral("PanelFace"));
    layout->addWidget(PanelSelect);
    layout->addWidget(PanelFace, 1);

    FFrameList = new TFrameListViewChara(PanelSelect);
    PanelSelect->layout()->addWidget(FFrameList);
    FFrameList->SetThumbnailSize(64, 64);
    FFrameList->SetPSDImage(FPsdImage.get());
    FFrameList->OnListClick = [this](QObject* Sender, TCharaItem* Chara) { OpenChara(Sender, Chara); };

    FFrameFace = new TFrameListViewFace(PanelFace);
    PanelFace->layout()->addWidget(FFrameFace);
    FFrameFace->SetPsdImage(FPsdImage.get());
    FFrameFace->OnChange = [](QObject*) {};
    FFrameFace->SetOnZoomChange([this](QObject*, int ZoomIndex) { FormBound().SetFaceZoomIndex(ZoomIndex); });
}

void TFormCharaFace::FormDestroy()
{
    // The frames show the lists and the picture: they go first.
    FFrameList->OnListClick = nullptr;
    FFrameFace->SetOnZoomChange(nullptr);
    FFrameFace->OnChange = nullptr;
    delete FFrameList;
    FFrameList = nullptr;
    delete FFrameFace;
    FFrameFace = nullptr;
    FElements.reset();
    FFaces.reset();
    FCharaPSDs.reset();
    FPsdImage.reset();
    FCharas.reset();
}

void TFormCharaFace::FormShow()
{
    TToolForm::FormShow();
    FFrameList->ShowList(FCharas.get());
    if (FCharas->Count() > 0) {
        FFrameList->SetItemIndex(0);
        OpenChara(this, FCharas->PSDs(0));
    }
}

void TFormCharaFace::FormClose(TCloseAction& Action)
{
    TToolForm::FormClose(Action);
}

void TFormCharaFace::OpenChara(QObject*, TCharaItem* Chara)
{
    platform::Guarded("TFormCharaFace.OpenChara", [&] {
        if (!Chara)
            return;
        const QString failure =
            LoadCharaModels(*Chara, {FPsdImage.get(), FCharaPSDs.get(), FFaces.get(), FElements.get()});
        FFrameList->ShowStatus(failure);
        const bool opened = failure.isEmpty();
        FFrameFace->SetZoomIndex(FormBound().FaceZoomIndex());
        FFrameFace->ShowList(opened ? Chara->FileName() : QString(), opened ? FFaces.get() : nullptr);
        FFrameFace->setEnabled(opened);
    });
}
