#include "controls/ToolBar.h"

#include "platform/DebugOutput.h"

#include <QFontMetrics>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPixmap>

#include <limits>

// TToolButton -------------------------------------------------------------------

TToolButton::TToolButton(QWidget* AOwner) : QToolButton(AOwner)
{
    // The down state is the checked state; nextCheckState decides per style
    // whether a click changes it.
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, [this] { DoClick(); });
}

TToolButton::~TToolButton()
{
    if (FToolBar)
        FToolBar->RemoveButton(this);
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    FStyle = Value;
    // A separator takes no clicks and no focus.
    const bool separator = FStyle == TToolButtonStyle::tbsSeparator;
    setAttribute(Qt::WA_TransparentForMouseEvents, separator);
    setFocusPolicy(separator ? Qt::NoFocus : Qt::TabFocus);
    if (FToolBar) {
        FToolBar->ApplyLook(this);
        FToolBar->Relayout();
    }
    update();
}

void TToolButton::SetCaption(const QString& Value)
{
    setText(Value);
    if (FToolBar)
        FToolBar->Relayout();
}

void TToolButton::SetHint(const QString& Value)
{
    FHint = Value;
    UpdateToolTip();
}

void TToolButton::SetShowHint(bool Value)
{
    FShowHint = Value;
    UpdateToolTip();
}

void TToolButton::UpdateToolTip()
{
    setToolTip(FShowHint ? FHint : QString());
}

void TToolButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    UpdateIcon();
}

void TToolButton::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (FToolBar)
        FToolBar->Relayout();
}

void TToolButton::SetWidth(int Value)
{
    FWidth = qMax(0, Value);
    if (FToolBar)
        FToolBar->Relayout();
    else
        resize(FWidth, height());
}

void TToolButton::SetDown(bool Value)
{
    setChecked(Value);
    if (!Value || !FGrouped || FStyle != TToolButtonStyle::tbsCheck || !FToolBar)
        return;
    // Raise the other buttons of the run of grouped check buttons around
    // this one.
    const int index = Index();
    for (int step : {-1, 1}) {
        for (int i = index + step;; i += step) {
            TToolButton* b = FToolBar->Buttons(i);
            if (!b || !b->FGrouped || b->FStyle != TToolButtonStyle::tbsCheck)
                break;
            b->setChecked(false);
        }
    }
}

void TToolButton::SetToolBar(TToolBar* ABar, int ALeft)
{
    if (FToolBar == ABar)
        return;
    if (FToolBar)
        FToolBar->RemoveButton(this);
    FToolBar = ABar;
    if (ABar) {
        setParent(ABar);
        ABar->InsertButton(this, ALeft);
        show();
    }
}

int TToolButton::Index() const
{
    return FToolBar ? FToolBar->IndexOf(this) : -1;
}

void TToolButton::DoClick()
{
    // A copy runs: the handler may unbind or rebind the event. It runs from
    // Qt's click signal, so nothing it throws may go further.
    if (const auto handler = OnClick)
        platform::Guarded("tool button click", [&] { handler(this); });
}

void TToolButton::nextCheckState()
{
    if (FStyle != TToolButtonStyle::tbsCheck)
        return;
    if (isChecked()) {
        if (FGrouped && !FAllowAllUp)
            return;
        setChecked(false);
    } else {
        SetDown(true);
    }
}

void TToolButton::paintEvent(QPaintEvent* event)
{
    if (FStyle != TToolButtonStyle::tbsSeparator) {
        QToolButton::paintEvent(event);
        return;
    }
    // A separator is a gap with a thin groove in its middle.
    QPainter p(this);
    const int x = width() / 2;
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(x, 4, x, height() - 5);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x + 1, 4, x + 1, height() - 5);
}

void TToolButton::UpdateIcon()
{
    TImageList* images = FToolBar ? FToolBar->Images() : nullptr;
    if (!images || FImageIndex < 0 || FImageIndex >= images->Count()) {
        setIcon(QIcon());
        return;
    }
    setIconSize(QSize(images->Width(), images->Height()));
    setIcon(QIcon(QPixmap::fromImage(images->Image(FImageIndex))));
}

int TToolButton::LayoutWidth() const
{
    if (FStyle == TToolButtonStyle::tbsSeparator)
        return FWidth;
    const int base = FToolBar ? FToolBar->ButtonWidth() : FWidth;
    // A caption is never cut: a button is at least as wide as its caption
    // and its picture, whatever width the bar gives its buttons.
    int need = 0;
    if (FToolBar && FToolBar->ShowCaptions())
        need = fontMetrics().horizontalAdvance(text()) + 8;
    if (FToolBar && FToolBar->Images() && FImageIndex >= 0)
        need = qMax(need, FToolBar->Images()->Width() + 7);
    return qMax(base, need);
}

// TToolBar ----------------------------------------------------------------------

TToolBar::TToolBar(QWidget* AOwner) : QWidget(AOwner)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TToolBar::~TToolBar()
{
    // The buttons go with the bar as its children; they need not find their
    // way out of the list one by one.
    for (TToolButton* b : FButtons)
        b->FToolBar = nullptr;
    FButtons.clear();
}

TToolButton* TToolBar::Buttons(int Index) const
{
    return Index >= 0 && Index < FButtons.size() ? FButtons[Index] : nullptr;
}

void TToolBar::SetButtonHeight(int Value)
{
    FButtonHeight = Value;
    Relayout();
}

void TToolBar::SetButtonWidth(int Value)
{
    FButtonWidth = Value;
    Relayout();
}

void TToolBar::SetShowCaptions(bool Value)
{
    FShowCaptions = Value;
    for (TToolButton* b : FButtons)
        ApplyLook(b);
    Relayout();
}

void TToolBar::SetFlat(bool Value)
{
    FFlat = Value;
    for (TToolButton* b : FButtons)
        ApplyLook(b);
}

void TToolBar::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    Relayout();
}

void TToolBar::SetImages(TImageList* Value)
{
    if (FImages == Value)
        return;
    disconnect(FImagesChanged);
    FImages = Value;
    if (Value)
        FImagesChanged = connect(Value, &TImageList::Changed, this, [this] {
            for (TToolButton* b : FButtons)
                b->UpdateIcon();
            Relayout();
        });
    for (TToolButton* b : FButtons)
        b->UpdateIcon();
    Relayout();
}

TToolButton* TToolBar::AddButton(const QString& Caption, const QString& Hint, std::function<void()> Click,
                                 int ImageIndex)
{
    auto* button = new TToolButton(this);
    button->SetCaption(Caption);
    button->SetHint(Hint);
    button->SetShowHint(!Hint.isEmpty());
    button->SetImageIndex(ImageIndex);
    if (Click)
        button->OnClick = [Click = std::move(Click)](QObject*) { Click(); };
    // Past the right edge of every button: the new one goes last.
    button->SetToolBar(this, std::numeric_limits<int>::max());
    return button;
}

TToolButton* TToolBar::AddSeparator(int AWidth)
{
    auto* button = new TToolButton(this);
    button->SetStyle(TToolButtonStyle::tbsSeparator);
    button->SetWidth(AWidth);
    button->SetToolBar(this, std::numeric_limits<int>::max());
    return button;
}

void TToolBar::InsertButton(TToolButton* Button, int ALeft)
{
    // Positions count along the one row the buttons would make unwrapped, so
    // that the order does not depend on where the rows break.
    int at = int(FButtons.size());
    int right = 0;
    for (int i = 0; i < FButtons.size(); ++i) {
        right += FButtons[i]->LayoutWidth();
        if (ALeft < right) {
            at = i;
            break;
        }
    }
    FButtons.insert(at, Button);
    ApplyLook(Button);
    Button->UpdateIcon();
    Relayout();
}

void TToolBar::RemoveButton(TToolButton* Button)
{
    if (FButtons.removeOne(Button))
        Relayout();
}

void TToolBar::ApplyLook(TToolButton* Button) const
{
    Button->setToolButtonStyle(FShowCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    Button->setAutoRaise(FFlat);
}

namespace {

// A separator right after another takes no room: side by side they would
// show a doubled groove.
bool DoubledSeparator(const QList<TToolButton*>& Buttons, int Index)
{
    return Index > 0 && Buttons[Index]->Style() == TToolButtonStyle::tbsSeparator
           && Buttons[Index - 1]->Style() == TToolButtonStyle::tbsSeparator;
}

} // namespace

int TToolBar::PlaceButtons(int AvailableWidth, bool Apply) const
{
    // Buttons run left to right and go on to a new row where the next one
    // would pass the bar's right edge, so that every button stays in reach.
    // A separator that would open a row is not drawn.
    int x = 0;
    int rows = 1;
    for (int i = 0; i < FButtons.size(); ++i) {
        TToolButton* b = FButtons[i];
        const bool separator = b->Style() == TToolButtonStyle::tbsSeparator;
        int w = DoubledSeparator(FButtons, i) ? 0 : b->LayoutWidth();
        if (x > 0 && x + w > AvailableWidth) {
            ++rows;
            x = 0;
        }
        if (x == 0 && separator && rows > 1)
            w = 0;
        if (Apply)
            b->setGeometry(x, (rows - 1) * FButtonHeight, w, FButtonHeight);
        x += w;
    }
    return rows;
}

int TToolBar::AvailableWidth() const
{
    // Until a layout or the owner has sized the bar, its buttons make one row.
    return testAttribute(Qt::WA_Resized) ? width() : QWIDGETSIZE_MAX;
}

void TToolBar::Relayout()
{
    const int rows = PlaceButtons(AvailableWidth(), true);
    if (FAutoSize) {
        setFixedHeight(rows * FButtonHeight);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    FRows = rows;
    updateGeometry();
}

int TToolBar::RowCount() const
{
    return FRows;
}

QSize TToolBar::sizeHint() const
{
    int w = 0;
    for (int i = 0; i < FButtons.size(); ++i)
        if (!DoubledSeparator(FButtons, i))
            w += FButtons[i]->LayoutWidth();
    return QSize(w, FRows * FButtonHeight);
}

QSize TToolBar::minimumSizeHint() const
{
    // Narrower than its widest button the bar could not show that button.
    int w = 0;
    for (TToolButton* b : FButtons)
        if (b->Style() != TToolButtonStyle::tbsSeparator)
            w = qMax(w, b->LayoutWidth());
    return QSize(w, FButtonHeight);
}

bool TToolBar::hasHeightForWidth() const
{
    // A bar sized to its buttons fixes its own height as its rows change.
    return !FAutoSize;
}

int TToolBar::heightForWidth(int Width) const
{
    return PlaceButtons(Width, false) * FButtonHeight;
}

void TToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

namespace {

// Keeps a tool bar's panel at least as high as what it holds. A layout that
// runs short of room squeezes a widget down to its explicit minimum height,
// whatever its size policy says: a minimum below the bar's rows would let
// the panel cut them off. The panel's layout tells when what it holds
// changed (a bar that wraps, a button added) with a layout request.
class TToolBarPanelHold : public QObject
{
public:
    TToolBarPanelHold(QWidget* Panel, int MinHeight) : QObject(Panel), FPanel(Panel), FMinHeight(MinHeight)
    {
        Panel->installEventFilter(this);
        Hold();
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FPanel && (Event->type() == QEvent::LayoutRequest || Event->type() == QEvent::Show))
            Hold();
        return false;
    }

private:
    void Hold()
    {
        int height = FMinHeight;
        if (QLayout* layout = FPanel->layout())
            height = qMax(height, layout->sizeHint().height());
        if (FPanel->minimumHeight() != height)
            FPanel->setMinimumHeight(height);
    }

    QWidget* FPanel;
    int FMinHeight;
};

} // namespace

void HoldToolBarPanel(QWidget* Panel, int MinHeight)
{
    // A fixed policy takes the layout's height, which the minimum raises.
    Panel->setMaximumHeight(QWIDGETSIZE_MAX);
    Panel->setSizePolicy(Panel->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    new TToolBarPanelHold(Panel, MinHeight);
}
