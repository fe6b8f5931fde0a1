/*
 * Provides cell editors that place a small frame over the cell: a ".." button beside a one-entry
 * list box that paints the current value the way the grid paints the cell. The button opens a
 * colour picker or a font, file or folder dialog. The shared base owns the frame and moves it into
 * the view on OpenEditor. It also grows the frame with the parent's resizes and turns Enter into
 * Commit and Escape into Cancel, both through event filters. Focus leaving the frame within its
 * window cancels the edit, and a dialog that is accepted commits its value. Each subclass presets
 * its dialog from the row value and overrides RunDialog; the colour editor also changes drawing
 * and the Enter key.
 */
#include "controls/ListViewEditPluginDialog.h"

#include "controls/FillLayout.h"
#include "controls/FrameColorPickerDialog.h"
#include "controls/ListViewEditPluginLib.h"
#include "persistence/IniValueCodec.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>

using platform::TColor;

namespace {

// A cell value read as an integer (decimal, or hexadecimal after "$" or
// "0x"); 0 when it is no integer.
TColor ValueColor(const QString& Text)
{
    // The parsed 32-bit value is used directly as the colour; a failed parse returns 0 explicitly
    // rather than relying on v.
    qint32 v = 0;
    return TryParseIniInt32(Text, v) ? v : 0;
}

// The list box's one entry is drawn by the editor, as the grid draws the
// cell, and takes the frame's height.
class TDialogFrameDelegate : public QStyledItemDelegate
{
public:
    TDialogFrameDelegate(QListWidget* ABox, std::function<void(QPainter*, const QRect&)> ADraw)
        : QStyledItemDelegate(ABox), FDraw(std::move(ADraw))
    {
    }
    // Updated from the frame's height in resizeEvent; 15 applies only until the first resize.
    int ItemHeight = 15;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is forced, while the width still comes from the base size hint.
        s.setHeight(ItemHeight);
        return s;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        painter->save();
        // Fills with the base colour first, since FDraw may only write text, and sets the text pen
        // so DoDraw paints in the palette's text colour. Save and restore keep these changes from
        // reaching later items.
        painter->fillRect(option.rect, option.palette.color(QPalette::Base));
        painter->setPen(option.palette.color(QPalette::Text));
        FDraw(painter, option.rect);
        painter->restore();
    }

private:
    std::function<void(QPainter*, const QRect&)> FDraw;
};

} // namespace

QString ExtractFileDir(const QString& Path)
{
    // Only '/' separates, and the separator is kept: "a/b/c.txt" gives "a/b/", and "c.txt" gives
    // an empty string.
    const qsizetype i = Path.lastIndexOf(u'/');
    return i < 0 ? QString() : Path.left(i + 1);
}

QString ExtractFileNamePart(const QString& Path)
{
    const qsizetype i = Path.lastIndexOf(u'/');
    // "a/b/c.txt" gives "c.txt", a path with no '/' is returned whole, and a path ending in '/'
    // gives an empty string.
    return i < 0 ? Path : Path.mid(i + 1);
}

// Start-up ----------------------------------------------------------------------------

void ListViewEditPluginDialogStartup()
{
    // With no registry nothing is registered, and every dialog editor id stays -1.
    if (!GEditPluginList)
        return;
    // The order fixes the ids 8 to 11, which rows and stored settings name.
    GEditIdColorDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginColorDialog>());
    GEditIdFontDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginFontDialog>());
    GEditIdOpenFileDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditOpenFileDialog>());
    GEditIdOpenFolderDialog = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditOpenFolderDialog>());
}

void ListViewEditPluginDialogShutdown()
{
    // The registry frees the editors; nothing of this module's own to free.
}

// TFrameListViewEditPluginDialog ---------------------------------------------------------

TFrameListViewEditPluginDialog::TFrameListViewEditPluginDialog(TListViewEditPluginDialog* AOwner)
    : QFrame(nullptr), FOwner(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    // StrongFocus lets the frame itself take the focus in OpenEditor, so key presses reach the
    // filter installed on it.
    setFocusPolicy(Qt::StrongFocus);
    resize(309, 23);
    auto* row = FillLayout<QHBoxLayout>(this);

    FBtnDialog = new QPushButton(QStringLiteral(".."), this);
    FBtnDialog->setObjectName(QStringLiteral("btnDialog"));
    FBtnDialog->setFixedWidth(29);
    // Keeps the button from becoming a default button that would claim Return.
    FBtnDialog->setAutoDefault(false);
    FDlgColor = new TColorDialog(this);
    FLBox = new QListWidget(this);
    FLBox->setObjectName(QStringLiteral("LBox"));
    FLBox->setFrameShape(QFrame::NoFrame);
    FLBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FLBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FLBox->setUniformItemSizes(true);
    // The editor's destructor clears FOwner, so painting after that point draws nothing instead of
    // calling into the editor; FRows is whatever SetRows last stored.
    FLBox->setItemDelegate(new TDialogFrameDelegate(FLBox, [this](QPainter* Canvas, const QRect& Rect) {
        if (FOwner)
            FOwner->DoDraw(Canvas, Rect, FRows);
    }));
    FDlgFont = new TFontDialog(this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    FDlgFont->SetFont(tahoma);
    FDlgOpen = new TOpenDialog(this);
    row->addWidget(FBtnDialog);
    row->addWidget(FLBox, 1);
}

void TFrameListViewEditPluginDialog::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Makes the single list entry as tall as the frame, with a minimum of 1 pixel, and re-lays the
    // list so the new size hint takes effect; a frame 23 pixels high gives a 23-pixel entry.
    if (auto* d = dynamic_cast<TDialogFrameDelegate*>(FLBox->itemDelegate())) {
        d->ItemHeight = qMax(height(), 1);
        FLBox->doItemsLayout();
    }
}

// TListViewEditPluginDialog -----------------------------------------------------------------

TListViewEditPluginDialog::TListViewEditPluginDialog()
{
    // OwnControl ties the frame's lifetime to the editor. The frame stays hidden until OpenEditor,
    // and the filter on it catches Enter and Escape.
    FFrame = OwnControl(new TFrameListViewEditPluginDialog(this));
    FFrame->hide();
    FFrame->installEventFilter(this);
    connect(FFrame->btnDialog(), &QPushButton::clicked, this, [this] {
        try {
            RunDialog();
        } catch (const std::exception&) {
            // A dialog that fails leaves the edit open; nothing leaves the
            // click handler.
        }
    });
}

TListViewEditPluginDialog::~TListViewEditPluginDialog()
{
    // The base destructor deletes the frame only after this body has run, so everything that could
    // reach this subclass through the frame is disconnected first.
    if (FFrame) {
        FFrame->removeEventFilter(this);
        FFrame->FOwner = nullptr;
        QObject::disconnect(FFrame->btnDialog(), nullptr, this, nullptr);
    }
    if (FAnchorParent)
        FAnchorParent->removeEventFilter(this);
}

QString TListViewEditPluginDialog::RowValue() const
{
    return FFrame && FFrame->Rows() ? FFrame->Rows()->Value() : QString();
}

void TListViewEditPluginDialog::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                           TListViewRowItem* Row)
{
    // The frame is hidden, reparented and placed before it is shown again, so it never appears at
    // its old place.
    EditControl = FFrame;
    FFrame->hide();
    FFrame->setParent(Parent);
    FFrame->setGeometry(Rect);
    // Anchored to all four sides of the parent.
    if (FAnchorParent)
        FAnchorParent->removeEventFilter(this);
    // Only one parent is filtered at a time; reopening the editor in another view moves the filter
    // there.
    FAnchorParent = Parent;
    if (Parent)
        Parent->installEventFilter(this);
    FFrame->SetRows(Row);
    FFrame->show();
    FFrame->raise();
    FFrame->setFocus();
    // The list is rebuilt with one empty entry each time, and its delegate paints the value from
    // the row stored just above.
    FFrame->LBox()->clear();
    FFrame->LBox()->addItem(QString());
    // Replaces any earlier watch of the frame, so that focus moving to another widget of the
    // window afterwards cancels the edit.
    WatchExit(FFrame, [this] { FrameExit(); });
}

void TListViewEditPluginDialog::HideFrame()
{
    // Hiding moves the focus away: that is no abandon.
    WatchExit(FFrame, {});
    if (FFrame)
        FFrame->hide();
}

void TListViewEditPluginDialog::Commit(const QString& Text)
{
    // The watch ends before DoEdited, so focus moves caused by the view's handling do not cancel
    // the edit. The frame is held in a QPointer because OnEdited may free this editor.
    WatchExit(FFrame, {});
    QPointer<TFrameListViewEditPluginDialog> frame = FFrame;
    DoEdited(Text);
    if (frame)
        frame->hide();
}

void TListViewEditPluginDialog::Cancel()
{
    // Hides the frame before OnEditCancel fires, so the view's handler already sees it hidden.
    HideFrame();
    DoEditCancel();
}

void TListViewEditPluginDialog::FrameExit()
{
    Cancel();
}

bool TListViewEditPluginDialog::FrameKeyPress(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // Commits the row's current text unchanged; dialog-based editors commit the new value from
        // RunDialog instead.
        Commit(RowValue());
        return true;
    }
    if (Key == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return false;
}

bool TListViewEditPluginDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (FFrame && Watched == FFrame && Event->type() == QEvent::KeyPress) {
        // Keys that the focused part of the frame leaves reach the frame.
        if (FrameKeyPress(static_cast<QKeyEvent*>(Event)->key())) {
            Event->accept();
            return true;
        }
    } else if (FFrame && Watched == FFrame && Event->type() == QEvent::ShortcutOverride) {
        // Enter and Escape belong to the frame, whatever shortcuts the
        // window has.
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // Accepting ShortcutOverride makes Qt deliver these keys to the frame as KeyPress instead
        // of firing window shortcuts, and the first branch then handles them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            Event->accept();
            return true;
        }
    } else if (Watched == FAnchorParent && Event->type() == QEvent::Resize && FFrame &&
               FFrame->parentWidget() == FAnchorParent) {
        const auto* e = static_cast<QResizeEvent*>(Event);
        // Grows the frame by the parent's change in size: a parent widening from 400 to 450 pixels
        // widens a 300-pixel frame to 350. A resize without a valid old size is ignored.
        if (e->oldSize().isValid()) {
            QRect g = FFrame->geometry();
            g.setWidth(g.width() + e->size().width() - e->oldSize().width());
            g.setHeight(g.height() + e->size().height() - e->oldSize().height());
            FFrame->setGeometry(g);
        }
    }
    // Events not consumed above go on to the base filter.
    return TListViewEditPlugin::eventFilter(Watched, Event);
}

// TListViewEditPluginColorDialog ----------------------------------------------------------------

void TListViewEditPluginColorDialog::DrawColorCell(QPainter* Canvas, const QRect& Rect, TColor Color)
{
    TListViewEditPluginComboBoxColor::DrawColorCell(Canvas, Rect, Color);
}

void TListViewEditPluginColorDialog::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Row)
        return;
    // The row's text is read as a number and painted as a colour cell instead of as text.
    DrawColorCell(Canvas, Rect, ValueColor(Row->Value()));
}

void TListViewEditPluginColorDialog::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                                TListViewRowItem* Row)
{
    TListViewEditPluginDialog::OpenEditor(Parent, EditControl, Rect, Row);
    // The colour is set after the base call, which has just stored the row that RowValue reads.
    FFrame->SetColor(ValueColor(RowValue()));
}

void TListViewEditPluginColorDialog::RunDialog()
{
    if (!FFrame)
        return;
    // Each click opens another picker over the ones before; all belong to
    // the frame, and the newest one's colour is committed.
    auto* picker = new TFrameColorPickerDialog(FFrame);
    // FPicker tracks only the newest picker, whose colour Enter commits.
    FPicker = picker;
    picker->SetColor(ValueColor(RowValue()));
    picker->move(0, 0);
    // The picker sits at the frame's top-left corner, and the frame takes the picker's size.
    FFrame->resize(picker->size());
    picker->show();
    picker->raise();
    picker->ShowCollor();
}

bool TListViewEditPluginColorDialog::FrameKeyPress(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // Without a picker, the frame's colour set in OpenEditor is used; the colour is committed
        // as decimal text, so 255 becomes "255".
        const TColor colour = FPicker ? FPicker->Color() : (FFrame ? FFrame->Color() : 0);
        Commit(QString::number(colour));
        return true;
    }
    if (Key == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return false;
}

// TListViewEditPluginFontDialog ------------------------------------------------------------------

void TListViewEditPluginFontDialog::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Canvas || !Row)
        return;
    // The family is set to the value itself, so each font name is drawn in that font; save and
    // restore keep it from affecting the next cell.
    Canvas->save();
    QFont f = Canvas->font();
    f.setFamily(Row->Value());
    Canvas->setFont(f);
    CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top() + 2, Row->Value());
    Canvas->restore();
}

void TListViewEditPluginFontDialog::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                               TListViewRowItem* Row)
{
    // The font is applied before the base call opens the frame, so the list entry first paints in
    // the row's font; a null row gives an empty family.
    QFont f = FFrame->font();
    f.setFamily(Row ? Row->Value() : QString());
    FFrame->setFont(f);
    TListViewEditPluginDialog::OpenEditor(Parent, EditControl, Rect, Row);
}

void TListViewEditPluginFontDialog::RunDialog()
{
    if (!FFrame)
        return;
    TFontDialog* dlg = FFrame->DlgFont();
    // Seeds the dialog's family from the row and commits the chosen family only when the dialog is
    // accepted; a cancelled dialog leaves the edit open.
    dlg->Font().setFamily(RowValue());
    if (dlg->Execute(FFrame))
        Commit(dlg->Font().family());
}

// TListViewEditOpenFileDialog ----------------------------------------------------------------------

void TListViewEditOpenFileDialog::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                             TListViewRowItem* Row)
{
    TListViewEditPluginDialog::OpenEditor(Parent, EditControl, Rect, Row);
    const QString value = RowValue();
    FFrame->DlgOpen()->SetFileName(ExtractFileNamePart(value));
    // Splits the stored path into its folder and name to preset the dialog.
    FFrame->DlgOpen()->SetDefaultFolder(ExtractFileDir(value));
}

void TListViewEditOpenFileDialog::RunDialog()
{
    if (!FFrame)
        return;
    TOpenDialog* dlg = FFrame->DlgOpen();
    const QString value = RowValue();
    dlg->SetTitle(QStringLiteral("ファイルの選択"));
    // Presets again from the row value on each click, and then commits the chosen path only when
    // the dialog is accepted.
    dlg->SetDefaultFolder(ExtractFileDir(value));
    dlg->SetFileName(ExtractFileNamePart(value));
    if (dlg->Execute(FFrame))
        Commit(dlg->FileName());
}

// TListViewEditOpenFolderDialog ----------------------------------------------------------------------

void TListViewEditOpenFolderDialog::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                               TListViewRowItem* Row)
{
    TListViewEditPluginDialog::OpenEditor(Parent, EditControl, Rect, Row);
    // The file name is cleared, so only the folder part of the value presets the dialog; a value
    // with no '/' gives an empty folder.
    FFrame->DlgOpen()->SetFileName(QString());
    FFrame->DlgOpen()->SetDefaultFolder(ExtractFileDir(RowValue()));
}

void TListViewEditOpenFolderDialog::RunDialog()
{
    if (!FFrame)
        return;
    TOpenDialog* dlg = FFrame->DlgOpen();
    // Adds the folder option on each click and leaves the other options as they are.
    dlg->SetOptions(dlg->Options() | ofPickFolders);
    dlg->SetDefaultFolder(ExtractFileDir(RowValue()));
    dlg->SetTitle(QStringLiteral("監視フォルダの選択"));
    if (dlg->Execute(FFrame))
        Commit(dlg->FileName());
}
