#pragma once
// What the costume and face list frames share: the pictures of their tool
// buttons that the action tool bar has none of, their floating preview
// window held through a guarded pointer, and selecting the pressed row
// before a file drag asks which item to offer.
#include "character/FormPSDPreview.h"
#include "character/PSDThumbnailListView.h"
#include "controls/ImageList.h"
#include "controls/ListViewEx.h"
#include "controls/ToolBar.h"

#include <QImage>
#include <QPointer>

class QPushButton;
class QVBoxLayout;

enum class TPSDListToolPicture { tpZoomIn, tpZoomOut, tpPSD, tpWear, tpPicture };

// A simple glyph on a transparent 32 x 32 square.
QImage PSDListToolPicture(TPSDListToolPicture Kind);

// Appends a button to the right end of Bar. An empty Hint shows none;
// ImageIndex -1 shows no picture.
TToolButton* AddPSDListToolButton(TToolBar* Bar, const QString& Caption, const QString& Hint, qint64 Tag,
                                  int ImageIndex, TToolButtonStyle Style = TToolButtonStyle::tbsButton);

// Runs the list command of a tagged tool button: 0 add, 1 copy, 2 delete,
// 3 up, 4 down; other tags do nothing.
template <class TItem>
void RunPSDListCommand(TPSDEditableListView<TItem>* View, qint64 Tag)
{
    switch (Tag) {
    case 0: View->ItemAdd(); break;
    case 1: View->ItemCopy(); break;
    case 2: View->ItemDelete(); break;
    case 3: View->ItemUp(); break;
    case 4: View->ItemDown(); break;
    default: break;
    }
}

// The edit-mode panel of both frames: hidden at first, a 24-high menu strip
// with "閉じる" on top; the editor goes below it into Layout.
struct TPSDListEditPanel
{
    QWidget* Panel;
    QWidget* Menu;
    QPushButton* Close;
    QVBoxLayout* Layout;
};
TPSDListEditPanel NewPSDListEditPanel(QWidget* Parent);

// The preview window of Holder, made anew (a window of Owner, showing Image)
// when there is none or the last one was closed and freed.
TFormPSDPreview* EnsurePSDPreview(QPointer<TFormPSDPreview>& Holder, QWidget* Owner, TPSDImageAviUtl2* Image);
// Closes Holder's window when it is visible and frees it.
void FreePSDPreview(QPointer<TFormPSDPreview>& Holder);
// Edit mode (Edited): PanelEdit shown, PanelView hidden, the preview window
// (made anew when it has gone) shown and redrawn. List mode: the preview
// window's place saved and the window hidden, PanelView shown, PanelEdit
// hidden.
void SwitchPSDListMode(bool Edited, QWidget* PanelEdit, QWidget* PanelView, QPointer<TFormPSDPreview>& Holder,
                       QWidget* Owner, TPSDImageAviUtl2* Image);

// Stretches View's column over its client width and hides the horizontal
// scroll bar.
void HidePSDListHorzScrollBar(TListViewEx* View);
