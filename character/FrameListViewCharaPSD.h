#pragma once
// TFrameListViewCharaPSD: the costume page of the character tool. In list
// mode a tool bar stands over the costume thumbnails; a click applies the
// costume to the window's shared picture and loads it into the costume
// editor, a double-click opens the editor with the floating preview (edit
// mode). Every change the editor reports is stored into the costume, which
// is named after the layers it switches on, and saved. A press on a costume
// writes the file of the chosen drag road: the whole character object, the
// costume-script object or a PNG picture. Inside the plug-in the tool bar
// also reads and writes the object settings of the object focused in the
// host.
#include "character/CharaListView.h"
#include "character/FormPSDPreview.h"
#include "character/FrameCharaPSDEdit.h"
#include "controls/ImageList.h"
#include "controls/ShortcutAction.h"
#include "controls/ToolBar.h"
#include "controls/DragAgent.h"

#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <memory>

class TFrameListViewCharaPSD : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameListViewCharaPSD(QWidget* AOwner = nullptr);
    ~TFrameListViewCharaPSD() override;

    // The window's shared picture (not owned): the editor edits it and the
    // preview window shows the view the editor shows of it.
    void SetPsdImage(TPSDImageAviUtl2* Value);
    TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
    // The list view's zoom step and its event.
    void SetZoomIndex(int Value) { FListView->SetZoomIndex(Value); }
    void SetOnZoomChange(const TCharaListViewZoomChangeEvent& Value) { FListView->OnZoomChange = Value; }
    TCharaPSDList* CharaPSDs() const { return FCharaPSDs; }
    TPSDElementList* Elements() const { return FElements; }
    const QString& PSDFileName() const { return FPSDFileName; }

    // Shows the costumes of the character PSDFileName in list mode with the
    // first costume in the editor. An empty list gets a costume named
    // "新しい立ち絵", saved only with the list's next change.
    void ShowList(const QString& PSDFileName, TCharaPSDList* CharaPSDs, TPSDElementList* Elements);
    // True: edit mode with the preview window shown; false: list mode.
    void ViewChange(bool Edited);
    // The chosen drag road: 1 立絵, 2 服装, 3 画像, 0 none.
    int GetDragMode() const;

    // Designed parts.
    QWidget* PanelEdit;
    QWidget* PanelMenu;
    QPushButton* btnClose;
    QWidget* PanelView;
    TImageList* ImageList1;
    TToolBar* ToolBar1;
    TToolButton* tsAdd;
    TToolButton* tbCopy;
    TToolButton* tbDelete;
    TToolButton* tbRefresh;
    TToolButton* tbUp;
    TToolButton* ToolButton1;
    TToolButton* tbDown;
    TToolButton* tbRead;
    TToolButton* tbWrite;
    TToolButton* ToolButton2;
    TToolButton* tbPSD;
    TToolButton* tbWear;
    TToolButton* tbPicture;
    TToolButton* ToolButton3;
    TToolButton* tbZoomIn;
    TToolButton* tbZoomOut;
    // Shown by no control.
    QMenu* MenuPop;

    TCharaListView* FListView;
    TFrameCharaPSDEdit* FFrameEdit;
    QPointer<TFormPSDPreview> FFormPreview;
    TDragShellFile* FDrag;
    std::unique_ptr<TShortcutAction> FShortcuts;

    // The selected costume on the shared picture and in the editor.
    void ListClick();
    // The editor changed the selected costume with the picture's layers: its
    // layers and automatic name are stored and the list saved.
    void DoEditChange();
    // The editor changed the selected costume's other data: the list is saved.
    void DoEditDataChange();
    // 読込 / 書込: the selected costume's object settings from / into the
    // object focused in the host.
    void ItemRead();
    void ItemWrite();
    // The file of the chosen road for the selected costume.
    void DoDragRequest(QStringList& FileNames);

protected:
    // The buttons with a tag: 0 add, 1 copy, 2 delete, 3 up, 4 down.
    void tsClick(QObject* Sender);
    void ListKeyDown(quint16& Key, TShiftState Shift);
    // Road 1: the character object through the costume alias builder.
    void DragObjectFile(TCharaPSDItem* Item, QStringList& FileNames);
    // Road 2: one costume-script object carrying the costume's layers.
    void DragDressFile(TCharaPSDItem* Item, QStringList& FileNames);
    // Road 3: the costume composed on the shared picture as "Temp.png".
    void DragPictureFile(TCharaPSDItem* Item, QStringList& FileNames);
    void FrameResize();
    void resizeEvent(QResizeEvent* event) override;

private:
    // The costume of the selected row; none without one.
    TCharaPSDItem* SelectedCostume() const;
    // Costume on the shared picture and in the editor; none empties the
    // editor.
    void ShowCostume(TCharaPSDItem* Costume);
    // Hands the preview window, when there is one, the editor's view and
    // redraws it.
    void ViewPreview();
    // Saves the costume list; a failure is logged, not raised.
    void SaveList();

    TPSDElementList* FElements = nullptr;
    QString FPSDFileName;
    TPSDImageAviUtl2* FPsdImage = nullptr;
    TCharaPSDList* FCharaPSDs = nullptr;
};
