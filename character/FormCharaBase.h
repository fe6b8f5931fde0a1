#pragma once
// What the character and face tool windows share: the open character's
// models (the character list, the costume, face and element lists and one
// picture that every frame of the window shares), the character list on the
// left, the face page, opening a character, the PSD files dropped on the
// window, and freeing it all in order.
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/FrameListViewChara.h"
#include "character/FrameListViewFace.h"
#include "character/PSDElementList.h"
#include "character/PSDImageAviUtl2.h"
#include "controls/DropFile.h"
#include "host/Form.h"

#include <QFrame>

#include <memory>

class QBoxLayout;

class TFormCharaBase : public TToolForm
{
    Q_OBJECT
public:
    ~TFormCharaBase() override;

    // Opens Chara: its picture, costumes, faces and elements. None (the
    // last character deleted) leaves empty, disabled pages and no picture.
    // A PSD file that is missing or cannot be read leaves empty, disabled
    // pages and says why under the character list; nothing is then saved
    // for the character. Read, when given and holding Chara's file as read
    // without fault, gives the picture its bytes instead of a second read of
    // the file. Lets no exception out.
    void OpenChara(QObject* Sender, TCharaItem* Chara, TPSDImageAviUtl2* Read = nullptr);

    // Dropped PSD files (or folders holding them) become characters, as 開く
    // makes them; when any was added, the first character of the list
    // opens. Lets no exception out.
    void DropReceived(QObject* Sender, QWidget* Control, const QStringList& FileNames);
    TDropFile* Drop() const { return FDrop.get(); }

    TCharaList* Charas() const { return FCharas.get(); }
    TPSDImageAviUtl2* PsdImage() const { return FPsdImage.get(); }
    TCharaFaceList* Faces() const { return FFaces.get(); }
    TCharaPSDList* CharaPSDs() const { return FCharaPSDs.get(); }
    TPSDElementList* Elements() const { return FElements.get(); }
    TFrameListViewChara* FrameList() const { return FFrameList; }
    TFrameListViewFace* FrameFace() const { return FFrameFace; }

    // The controls, as the layout names them: the character list's column
    // and the face page.
    QFrame* PanelSelect = nullptr;
    QFrame* PanelFace = nullptr;

protected:
    TFormCharaBase(QObject* AOwner, std::unique_ptr<TRTTIFormBounds> Bound, const QString& SubFolder,
                   const QString& FileName, bool& OpenFlag);

    // A panel without a border, named Name, whose contents fill it.
    static QFrame* NewPanel(QWidget* Parent, const char* Name, QBoxLayout* Layout);
    // The window's row layout with the character list's column PanelSelect
    // (129 wide) at its left; the window adds its pages to the right.
    QBoxLayout* NewWindowLayout();
    // The character list (read from its file), the lists and the picture.
    void CreateModels();
    // The character list frame in PanelSelect and the face frame in
    // PanelFace, both made by the window already.
    void CreateFrames();
    // The window takes file drops from now on (DropReceived).
    void AttachDrop();
    // Frees the drop target, the frames, their events unbound first, then
    // the models.
    void FreeCharaParts();

    // Shows the character list and opens its first character; without one
    // the pages stay empty and disabled.
    void FormShow() override;
    // Shows the open character's file on the pages; with Opened false the
    // file name is empty and the pages stay empty and disabled.
    virtual void ShowPages(const QString& FileName, bool Opened);
    // The face list's zoom step in the window file.
    virtual int FaceZoomIndex() const = 0;
    virtual void SetFaceZoomIndex(int Value) = 0;

    std::unique_ptr<TDropFile> FDrop;
    std::unique_ptr<TCharaList> FCharas;
    std::unique_ptr<TCharaPSDList> FCharaPSDs;
    std::unique_ptr<TCharaFaceList> FFaces;
    std::unique_ptr<TPSDElementList> FElements;
    std::unique_ptr<TPSDImageAviUtl2> FPsdImage;
    TFrameListViewChara* FFrameList = nullptr;
    TFrameListViewFace* FFrameFace = nullptr;
};
