#pragma once
// TFrameToolBarAction: the tool bar of standard list actions (up, down, add,
// copy, delete, ...) that list pages embed. The page adds the actions it
// offers in the order they appear, each bound to a procedure of the page,
// with separators between groups; a button runs its own procedure.
#include "controls/ImageList.h"
#include "controls/ToolBar.h"

#include <QBoxLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

enum class TToolBarActionKind {
    taUp,
    taDown,
    taReverse,
    taAdd,
    taCopy,
    taDelete,
    taOpen,
    taMusic,
    taRefresh,
    taFace,
    taRead,
    taWrite,
    taRename,
    taSend,
    taSendAll,
    taZoomIn,
    taZoomOut,
    taPaste,
    taParent,
    taPicture
};

constexpr int ToolBarActionKindCount = 20;

// One row of the action table: caption under the picture, hint, and the
// index of the picture in the frame's image list.
struct TToolBarActionDef
{
    QString Caption;
    QString Hint;
    qint32 ImageIndex;
};

// The constant row of Kind.
const TToolBarActionDef& ToolBarActionDef(TToolBarActionKind Kind);
// The picture of Kind: a simple glyph on a transparent 32 x 32 square. Every
// tool bar that offers one of these commands shows it with this picture, so
// a command looks the same wherever it is offered.
QImage ToolBarActionPicture(TToolBarActionKind Kind);

// A tool bar of 39 x 54 buttons showing captions under 32 x 32 pictures:
// the look of every list page's tool bar. Images, when given, is sized to
// 32 x 32 (emptied when it held another size) and becomes the bar's picture
// list; without it the bar gets its list from the first action button.
TToolBar* NewPictureToolBar(QWidget* Parent, TImageList* Images = nullptr);

// Appends to Bar a button captioned Caption that shows the picture of Kind,
// added to the bar's images (a 32 x 32 list the bar owns when it has none).
// An empty Hint shows none; Click runs on every click.
TToolButton* AddToolBarActionButton(TToolBar* Bar, TToolBarActionKind Kind, const QString& Caption,
                                    const QString& Hint, std::function<void()> Click);

class TFrameToolBarAction : public QWidget
{
    Q_OBJECT
public:
    using TActionProc = std::function<void()>;

    explicit TFrameToolBarAction(QWidget* AOwner = nullptr);
    ~TFrameToolBarAction() override;

    // Appends a button for Kind that runs AProc and returns it; an empty
    // AProc adds nothing and answers nil.
    TToolButton* Add(TToolBarActionKind Kind, TActionProc AProc);
    // Appends a separator AWidth pixels wide and returns it.
    TToolButton* AddSeparator(qint32 AWidth);
    // Removes every button, separator and procedure.
    void Clear();
    // The number of action buttons (separators are not counted).
    int Count() const { return int(FProcs.size()); }
    // The summed width of the buttons and separators added since creation or
    // the last Clear.
    int TotalWidth() const { return FTotalWidth; }

    // Designed parts.
    TToolBar* ActionToolBar;
    TImageList* imgList;

protected:
    // A button was clicked: runs the procedure its tag names.
    virtual void ButtonClick(QObject* Sender);

private:
    QList<TActionProc> FProcs;
    qint32 FTotalWidth = 0;
};

// The panel above a list page's list that holds the page's action tool bar.
struct TToolBarActionPanel
{
    QWidget* Panel;
    TFrameToolBarAction* ToolBar;
};

// Adds to Layout a panel of the widget Layout lays out, named Name, that a
// new action tool bar fills. A MinHeight above 0 keeps the panel at least
// that high and as high as the bar's rows once it wraps; with 0 the panel
// keeps the size policy of a plain widget.
TToolBarActionPanel AddToolBarActionPanel(QBoxLayout* Layout, int MinHeight,
                                          const QString& Name = QStringLiteral("PanelTool"));
