#include "character/FormCharaBase.h"

#include "character/PictureLoad.h"
#include "controls/FillLayout.h"
#include "controls/OwedSaves.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QBoxLayout>
#include <QFileInfo>

TFormCharaBase::TFormCharaBase(QObject* AOwner, std::unique_ptr<TRTTIFormBounds> Bound, const QString& SubFolder,
                               const QString& FileName, bool& OpenFlag)
    : TToolForm(AOwner, std::move(Bound), SubFolder, FileName, OpenFlag)
{
}

TFormCharaBase::~TFormCharaBase()
{
    FreeCharaParts();
}

QFrame* TFormCharaBase::NewPanel(QWidget* Parent, const char* Name, QBoxLayout* Layout)
{
    auto* panel = new QFrame(Parent);
    panel->setObjectName(QLatin1String(Name));
    panel->setFrameStyle(QFrame::NoFrame);
    panel->setLayout(EdgeToEdge(Layout));
    return panel;
}

QBoxLayout* TFormCharaBase::NewWindowLayout()
{
    auto* layout = FillLayout<QHBoxLayout>(this);
    // The window takes any size the user or its window file gives it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    PanelSelect = NewPanel(this, "PanelSelect", new QVBoxLayout);
    PanelSelect->setFixedWidth(129);
    layout->addWidget(PanelSelect);
    return layout;
}

void TFormCharaBase::CreateModels()
{
    // The window base has fixed the data folder.
    FCharas = std::make_unique<TCharaList>();
    const QString list = GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini"));
    // A list a closed window still owes comes back with what it owes.
    ReadOwed(this, list, *FCharas, [&] {
        FCharas->SetFilename(list);
        platform::Guarded("LoadCharaList", [this] { FCharas->LoadFromFile(); });
    });
    FCharaPSDs = std::make_unique<TCharaPSDList>();
    FFaces = std::make_unique<TCharaFaceList>();
    FElements = std::make_unique<TPSDElementList>();
    FPsdImage = std::make_unique<TPSDImageAviUtl2>();
}

void TFormCharaBase::CreateFrames()
{
    FFrameList = new TFrameListViewChara(PanelSelect);
    PanelSelect->layout()->addWidget(FFrameList);
    FFrameList->SetThumbnailSize(64, 64);
    FFrameList->SetPSDImage(FPsdImage.get());
    FFrameList->OnListClick = [this](QObject* Sender, TCharaItem* Chara) { OpenChara(Sender, Chara); };

    FFrameFace = new TFrameListViewFace(PanelFace);
    PanelFace->layout()->addWidget(FFrameFace);
    FFrameFace->SetPsdImage(FPsdImage.get());
    FFrameFace->OnChange = [](QObject*) {};
    FFrameFace->SetOnZoomChange([this](QObject*, int ZoomIndex) { SetFaceZoomIndex(ZoomIndex); });
}

void TFormCharaBase::AttachDrop()
{
    FDrop = std::make_unique<TDropFile>();
    FDrop->OnDropReceived = [this](QObject* Sender, QWidget* Control, const QStringList& FileNames) {
        DropReceived(Sender, Control, FileNames);
    };
    FDrop->Attach(this);
}

void TFormCharaBase::DropReceived(QObject*, QWidget*, const QStringList& FileNames)
{
    platform::Guarded("TFormCharaBase.DropReceived", [&] {
        FFrameList->ShowStatus(QString());
        // A character list that could not be saved (a full disk) stays owed
        // and marked on the status line; the new rows stay. The files that
        // cannot be read are named in the drop's one message. The first
        // character, which the drop opens, is shown from the picture the
        // drop's check read of it: its file is read once.
        std::unique_ptr<TPSDImageAviUtl2> first;
        if (!FFrameList->DropANMFiles(FileNames, &first) || FCharas->Count() == 0)
            return;
        FFrameList->SetItemIndex(0);
        OpenChara(this, FCharas->PSDs(0), first.get());
    });
}

void TFormCharaBase::FreeCharaParts()
{
    FDrop.reset();
    if (FFrameList) {
        FFrameList->OnListClick = nullptr;
        FFrameList->OnElementReLoad = nullptr;
    }
    if (FFrameFace) {
        FFrameFace->SetOnZoomChange(nullptr);
        FFrameFace->OnChange = nullptr;
    }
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

void TFormCharaBase::FormShow()
{
    TToolForm::FormShow();
    FFrameList->ShowList(FCharas.get());
    if (FCharas->Count() > 0) {
        FFrameList->SetItemIndex(0);
        OpenChara(this, FCharas->PSDs(0));
    } else {
        // No character yet: the pages are empty and disabled, their buttons
        // greyed, as after the last one was deleted.
        ShowPages(QString(), false);
    }
}

void TFormCharaBase::OpenChara(QObject*, TCharaItem* Chara, TPSDImageAviUtl2* Read)
{
    platform::Guarded("OpenChara", [&] {
        // No character (the last one was deleted): the pages let go of the
        // one they showed, as for a picture that cannot be read, with nothing
        // to tell.
        QString failure;
        if (Chara)
            failure = LoadPictureFile(*FPsdImage, Chara->FileName(), Read);
        else
            FPsdImage->Clear();
        if (Chara && failure.isEmpty()) {
            // A change kept beside one of its files is told as this
            // character's.
            const QString subject = QStringLiteral("キャラクター「%1」").arg(QFileInfo(Chara->FileName()).completeBaseName());
            for (const QString& file : {Chara->CostumeFilePath(), Chara->FaceFilePath(), Chara->ElementFilePath()})
                SetOwedSaveSubject(file, subject);
            // The lists leave the character before: what they owe is written
            // or kept, and a character left with a change owed gets it back.
            ReadOwed(this, Chara->CostumeFilePath(), *FCharaPSDs, [&] {
                platform::Guarded("LoadCharaPSD", [&] { Chara->LoadCharaPSD(FCharaPSDs.get()); });
            });
            ReadOwed(this, Chara->FaceFilePath(), *FFaces, [&] {
                platform::Guarded("LoadCharaFace", [&] { Chara->LoadCharaFace(FFaces.get()); });
            });
            bool fromPicture = false;
            ReadOwed(this, Chara->ElementFilePath(), *FElements, [&] {
                platform::Guarded("LoadCharaElements", [&] {
                    fromPicture = Chara->LoadCharaElements(FElements.get(), FPsdImage.get());
                });
            });
            // Elements the picture gave a character without an element file
            // are saved as every change is: compared with what stands there,
            // a failure told over this window. A copy still owed to the file
            // came back instead and is written with what else is owed.
            if (fromPicture && !IsSaveOwed(Chara->ElementFilePath()))
                SaveOrOwe(this, Chara->ElementFilePath(), *FElements);
        } else {
            // Without a file name no save can reach the character's files;
            // what the lists owed for the character before is written or kept.
            LeaveOwed(*FCharaPSDs);
            LeaveOwed(*FFaces);
            LeaveOwed(*FElements);
            FCharaPSDs->Clear();
            FCharaPSDs->SetFileName(QString());
            FFaces->Clear();
            FFaces->SetFilename(QString());
            FElements->Clear();
            FElements->SetFileName(QString());
        }
        FFrameList->ShowStatus(failure);
        const bool opened = Chara && failure.isEmpty();
        ShowPages(opened ? Chara->FileName() : QString(), opened);
    });
}

void TFormCharaBase::ShowPages(const QString& FileName, bool Opened)
{
    FFrameFace->SetZoomIndex(FaceZoomIndex());
    FFrameFace->ShowList(FileName, Opened ? FFaces.get() : nullptr);
    FFrameFace->setEnabled(Opened);
}
