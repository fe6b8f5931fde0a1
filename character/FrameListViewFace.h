#pragma once
// TFrameListViewFace: the face page of the character tool and the right side
// of the face tool. In list mode a tool bar stands over the face thumbnails;
// a double-click on a face opens the face editor with the floating preview
// (edit mode). Every change in the editor names the face after the layers
// it switches on, saves the face list and redraws the thumbnail. A press on
// a face writes "Temp.object" holding one face-script object with the face's
// pairs, which a drag then hands over.
#include "character/CharaFaceList.h"
#include "character/FormPSDPreview.h"
#include "character/FrameFaceEdit.h"
#include "character/ListViewFace.h"
#include "controls/ImageList.h"
#include "controls/ToolBar.h"
#include "controls/DragAgent.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>

class TFrameListViewFace : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameListViewFace(QWidget* AOwner = nullptr);
    ~TFrameListViewFace() override;

    // The window's shared picture (not owned): the editor edits it and the
    // preview window shows it.
    void SetPsdImage(TPSDImageAviUtl2* Value);
    TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
    // The list view's zoom step and its event.
    void SetZoomIndex(int Value) { FListView->SetZoomIndex(Value); }
    void SetOnZoomChange(const TListViewFaceZoomChangeEvent& Value) { FListView->OnZoomChange = Value; }
    TCharaFaceList* Faces() const { return FFaces; }

    // Shows the faces of the character PSDFileName in list mode; the editor
    // gets the elements of the shared picture. An empty list gets a face
    // "新しい表情", saved only with the list's next change.
    void ShowList(const QString& PSDFileName, TCharaFaceList* Faces);
    // True: edit mode with the preview window shown; false: list mode.
    void ViewChange(bool Edited);

    // Published for the windows, never raised.
    TNotifyEvent OnChange;

    // Designed parts.
    QWidget* PanelView;
    QWidget* PanelToolButton;
    TImageList* ImageList1;
    TToolBar* ToolBar1;
    TToolButton* tsAdd;
    TToolButton* tbCopy;
    TToolButton* tbDelete;
    TToolButton* tbRefresh;
    TToolButton* ToolButton1; // the separator
    TToolButton* tbUp;
    TToolButton* tbDown;
    TToolButton* tbZoomIn;
    TToolButton* tbZoomOut;
    QWidget* PanelEdit;
    QWidget* PanelMenu;
    QPushButton* btnClose;

    TListViewFace* FListView;
    TFrameFaceEdit* FFrameEdit;
    QPointer<TFormPSDPreview> FFormPreview;
    TDragShellFile* FDrag;

    // The selected face opens in the editor, starting from the file's
    // visibility; edit mode.
    void EditFace();
    // The editor changed the selected face: its automatic name, saved.
    void DoEditChange();
    // The selected face as a face-script object in "Temp.object".
    void DoDragRequest(QStringList& FileNames);

protected:
    // The buttons with a tag: 0 add, 1 copy, 2 delete, 3 up, 4 down.
    void tbClick(QObject* Sender);
    void btnCloseClick();
    void FrameResize();
    void resizeEvent(QResizeEvent* event) override;

private:
    // The face of the selected row; none without one.
    TCharaFaceItem* SelectedFace() const;
    // Redraws the preview window when there is one.
    void ViewPreview();
    // Greys each list command while it would do nothing: 追加 while no
    // character's faces are shown, 複製 and 削除 while no face is chosen,
    // 上へ and 下へ while the chosen face has no neighbour that way.
    void UpdateButtons();

    TPSDImageAviUtl2* FPsdImage = nullptr;
    TCharaFaceList* FFaces = nullptr;
};
