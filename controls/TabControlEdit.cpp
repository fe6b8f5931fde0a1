#include "controls/TabControlEdit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Marks the user's own input while it runs, so that a selection change it
// causes counts as the user's choice.
class TUserSelecting
{
public:
    explicit TUserSelecting(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TUserSelecting() { FFlag = FOld; }

private:
    bool& FFlag;
    bool FOld;
};

} // namespace

TTabControlEdit::TTabControlEdit(QWidget* AOwner) : QTabBar(AOwner)
{
    // Button tabs of their own size, drawn by DrawTab.
    setDrawBase(false);
    setExpanding(false);
    // A click takes the focus, as leaving the edit box drops a rename.
    setFocusPolicy(Qt::StrongFocus);

    // Scrolling the tab row moves the tabs away from under the edit box.
    const QList<QToolButton*> scrollButtons = findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton* b : scrollButtons)
        connect(b, &QToolButton::clicked, this, [this] { CancelEdit(); });

    connect(this, &QTabBar::currentChanged, this, [this](int Index) { CurrentChanged(Index); });

    FEdit = new QLineEdit(this);
    FEdit->hide();
    FEdit->installEventFilter(this);
}

TTabControlEdit::~TTabControlEdit()
{
    // Nothing is reported while the control goes.
    FEnding = true;
    disconnect(this, nullptr, this, nullptr);
    delete FEdit;
    FEdit = nullptr;
}

void TTabControlEdit::EditStart()
{
    if (!FEdit->isHidden())
        CommitEdit();
    // With no tab selected there is nothing to rename: the popup menu stays
    // and no cancel is reported later.
    const int index = currentIndex();
    if (index < 0)
        return;
    if (!FEditing) {
        FPopMenu = FControlPopupMenu;
        FControlPopupMenu = nullptr;
    }
    FEditing = true;
    FEditIndex = index;

    QString text = tabText(index);
    DoEditStart(text);
    // The handler may have ended the rename (by removing the tab, say).
    if (!FEditing || FEditIndex < 0 || FEditIndex >= count())
        return;

    const QRect r = tabRect(FEditIndex);
    FEdit->setGeometry(r.left(), 0, r.width(), FEdit->sizeHint().height());
    FEdit->setText(text);
    FEdit->show();
    FEdit->raise();
    FEdit->selectAll();
    FEdit->setFocus(Qt::OtherFocusReason);
}

void TTabControlEdit::CommitEdit()
{
    if (FEnding || !FEditing || FEditIndex < 0 || FEditIndex >= count())
        return;
    const QString text = FEdit->text();
    DoEditOk(text);
    if (!FEditing || FEditIndex < 0 || FEditIndex >= count())
        return;
    // The rename lands on the tab where it began.
    setTabText(FEditIndex, text);
    EndEdit();
}

void TTabControlEdit::CancelEdit()
{
    if (FEnding || !isVisible() || !FEditing)
        return;
    FEnding = true;
    FEdit->hide();
    DoEditNg();
    FEnding = false;
    EndEdit();
}

void TTabControlEdit::EndEdit()
{
    FEnding = true;
    FEdit->hide();
    FEnding = false;
    if (FEditing) {
        FControlPopupMenu = FPopMenu;
        FPopMenu = nullptr;
    }
    FEditing = false;
    FEditIndex = -1;
}

void TTabControlEdit::CurrentChanged(int Index)
{
    if (FUserSelecting) {
        CancelEdit();
        DoTabClick();
        return;
    }
    // The selection moved under a running rename (the owner set it, or a
    // tab before it went away): the edit box no longer covers that tab.
    if (FEditing && Index != FEditIndex)
        CancelEdit();
}

bool TTabControlEdit::WMProc(QEvent* Msg)
{
    const bool result = QTabBar::event(Msg);
    if (Msg->type() == QEvent::Resize)
        CancelEdit();
    return result;
}

bool TTabControlEdit::event(QEvent* event)
{
    return WMProc(event);
}

bool TTabControlEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CommitEdit();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // The edit box's own menu and a switch to another window do not
            // leave the rename.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                CancelEdit();
            break;
        }
        default:
            break;
        }
    }
    return QTabBar::eventFilter(watched, event);
}

void TTabControlEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black));
    p.setFont(font());
    const int current = currentIndex();
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (r.isValid() && r.intersects(rect()))
            DrawTab(&p, i, r, i == current);
    }
}

void TTabControlEdit::DrawTab(QPainter* Canvas, int Index, const QRect& Rect, bool Active)
{
    const platform::TColor fill = Active ? Stripe::Selected : (Index % 2 != 0) ? Stripe::Odd : Stripe::Even;
    const platform::TColor text = Active ? Stripe::SelectedText : Stripe::Text;
    const int left = Rect.left();
    const int top = Rect.top();
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();

    Canvas->save();
    Canvas->setBrush(platform::ColorToQColor(fill));
    Canvas->drawPolygon(QPolygon{QPoint(left, bottom), QPoint(left + 2, top), QPoint(right - 2, top),
                                 QPoint(right, bottom), QPoint(left, bottom)});
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(platform::ColorToQColor(text));
    CanvasTextOut(Canvas, Rect, left + Stripe::TextLeft, top + Stripe::TextTop, tabText(Index));
    Canvas->restore();
}

void TTabControlEdit::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPoint delta = event->angleDelta();
    // A sideways wheel is not this control's business.
    if (delta.y() == 0 && delta.x() != 0)
        return;
    // The rename is dropped first, so that it cannot land on another tab.
    CancelEdit();
    const int index = currentIndex();
    if (delta.y() > 0) {
        if (index >= 1) {
            setCurrentIndex(index - 1);
            DoTabSelect();
        }
    } else if (index < count() - 1) {
        setCurrentIndex(index + 1);
        DoTabSelect();
    }
}

void TTabControlEdit::mousePressEvent(QMouseEvent* event)
{
    TUserSelecting user(FUserSelecting);
    QTabBar::mousePressEvent(event);
}

void TTabControlEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    {
        TUserSelecting user(FUserSelecting);
        QTabBar::mouseDoubleClickEvent(event);
    }
    if (event->button() == Qt::LeftButton)
        EditStart();
}

void TTabControlEdit::keyPressEvent(QKeyEvent* event)
{
    TUserSelecting user(FUserSelecting);
    QTabBar::keyPressEvent(event);
}

void TTabControlEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (FControlPopupMenu) {
        FControlPopupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QTabBar::contextMenuEvent(event);
}

void TTabControlEdit::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    if (FEditing && index <= FEditIndex)
        ++FEditIndex;
    TabsChanged();
}

void TTabControlEdit::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    CancelEdit();
    TabsChanged();
}

void TTabControlEdit::TabsChanged()
{
    // The strip's height comes from its tabs (none: no height at all). The
    // base class tells the layout around it only while it is visible; tabs
    // set while a page is hidden would leave the layout holding the height
    // of the strip without tabs once the page is shown.
    updateGeometry();
}

void TTabControlEdit::DoEditStart(QString& Text)
{
    if (OnEditStart)
        OnEditStart(this, Text);
}

void TTabControlEdit::DoEditOk(const QString& Text)
{
    if (OnEditOk)
        OnEditOk(this, Text);
}

void TTabControlEdit::DoEditNg()
{
    if (OnEditNg)
        OnEditNg(this);
}

void TTabControlEdit::DoTabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TTabControlEdit::DoTabSelect()
{
    if (OnTabSelect)
        OnTabSelect(this);
}
