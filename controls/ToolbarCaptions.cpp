/*
 * Builds the caption tool bar from nested widgets: TToolbarCaptions lays out TToolbarCaptionItem
 * buttons, and each button pairs a TToolbarIconItem with a TToolbarCaptionPanel and owns a
 * TToolbarCaptionSubs pop-up made of TToolbarCaptionSubItem entries. Clicks travel upward through
 * std::function callbacks, carrying the tag of the button or entry, up to OnButtonClick of the bar
 * or of a sub-menu. Hover state also travels up: a button stays lit while it or its sub-menu is
 * under the mouse, and a one-second timer keeps checking until both are left before it hides the
 * sub-menu. Icons are rendered ahead into a normal and a hover image whenever their size, colours
 * or images change.
 */
#include "controls/ToolbarCaptions.h"
#include "controls/ToolbarCaptions_p.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

QColor ToolbarHoverColor()
{
    // A fixed colour that does not depend on the palette, unlike the face colour below.
    return QColor(192, 192, 255);
}

QColor ToolbarButtonFaceColor()
{
    // Read from the application palette at each call, so a widget built after a palette change
    // gets the new face colour.
    return QApplication::palette().color(QPalette::Button);
}

namespace {

void SetBackground(QWidget* Widget, const QColor& Color)
{
    // Only the Window role changes, and a widget shows it only where it fills its own background,
    // which is why each widget passed here turns autoFillBackground on.
    QPalette pal = Widget->palette();
    pal.setColor(QPalette::Window, Color);
    Widget->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------------------
// TToolbarCaptionPanel

TToolbarCaptionPanel::TToolbarCaptionPanel(QWidget* parent) : QLabel(parent)
{
    setMargin(0);
    setIndent(0);
    // Plain text, so a caption that holds markup characters is shown as typed.
    setTextFormat(Qt::PlainText);
}

void TToolbarCaptionPanel::mousePressEvent(QMouseEvent* Event)
{
    QLabel::mousePressEvent(Event);
    // Only a left press arms the click; a press with any other button disarms it.
    FPressed = Event->button() == Qt::LeftButton;
}

void TToolbarCaptionPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    QLabel::mouseReleaseEvent(Event);
    // A click needs a left press and a left release inside the label; dragging out before the
    // release cancels it.
    const bool clicked = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    FPressed = false;
    if (clicked && OnClick)
        OnClick();
}

// ---------------------------------------------------------------------------
// TToolbarIconItem

TToolbarIconItem::TToolbarIconItem(QWidget* parent)
    : QWidget(parent), FNormalColor(ToolbarButtonFaceColor()), FHoverColor(ToolbarHoverColor())
{
    setAutoFillBackground(true);
}

void TToolbarIconItem::SetImages(TImageList* Value)
{
    // The link to the previous list goes first, so that list's changes no longer repaint this
    // icon.
    disconnect(FImagesChanged);
    FImages = Value;
    if (Value)
        FImagesChanged = connect(Value, &TImageList::Changed, this, [this] {
            RebuildBitmaps();
            update();
        });
    RebuildBitmaps();
    update();
}

void TToolbarIconItem::SetNormalColor(const QColor& Value)
{
    FNormalColor = Value;
    RebuildBitmaps();
    update();
}

void TToolbarIconItem::SetHoverColor(const QColor& Value)
{
    FHoverColor = Value;
    RebuildBitmaps();
    update();
}

void TToolbarIconItem::SetIsHover(bool Value)
{
    // Returns early when nothing changes; unlike enterEvent, this setter never reports the change
    // to OnHoverChanged.
    if (FIsHover == Value)
        return;
    FIsHover = Value;
    update();
}

void TToolbarIconItem::AssignIcon(int AImageIndex)
{
    FImageIndex = AImageIndex;
    RebuildBitmaps();
    update();
}

void TToolbarIconItem::SetIcon(int AImageIndex, int AWidthPPX, int AHeightPPX)
{
    FImageIndex = AImageIndex;
    FWidthPPX = AWidthPPX;
    FHeightPPX = AHeightPPX;
    // The size must be set first, because RebuildBitmaps renders at the widget's current size.
    resize(AWidthPPX, AHeightPPX);
    RebuildBitmaps();
    update();
}

void TToolbarIconItem::RebuildBitmaps()
{
    const int w = width();
    const int h = height();
    // There is nothing to render while the widget has no area; resizeEvent rebuilds the pictures
    // once it gets one.
    if (w < 1 || h < 1)
        return;
    FBmpNormal = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    FBmpHover = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // Without a picture both images are flat fills, and paintEvent fills with the normal colour
    // directly in that case.
    if (FImageIndex < 0) {
        FBmpNormal.fill(FNormalColor);
        FBmpHover.fill(FHoverColor);
        return;
    }
    // An index the list does not hold leaves both pictures blank.
    FBmpNormal.fill(Qt::transparent);
    FBmpHover.fill(Qt::transparent);
    if (!FImages || FImageIndex >= FImages->Count())
        return;
    // Each picture is drawn on the state's colour at the list's own size and then stretched to the
    // widget with its aspect ratio ignored; for example, a 16x16 picture on a 32x32 icon is scaled
    // up twice.
    const auto render = [&](QImage& Target, const QColor& Back) {
        QImage scratch(FImages->Width(), FImages->Height(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Back);
        {
            // The painter lives only inside this block, so it has finished before the scratch
            // image is read and scaled.
            QPainter p(&scratch);
            p.drawImage(0, 0, FImages->Image(FImageIndex));
        }
        Target = scratch.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    render(FBmpNormal, FNormalColor);
    render(FBmpHover, FHoverColor);
}

void TToolbarIconItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (FImageIndex < 0) {
        p.fillRect(rect(), FNormalColor);
        return;
    }
    // A pressed icon is drawn one pixel right and down so that it looks pushed in.
    const QPoint at = FIsPressed ? QPoint(1, 1) : QPoint(0, 0);
    p.drawImage(at, FIsHover ? FBmpHover : FBmpNormal);
}

void TToolbarIconItem::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    // Hover is tracked only once it is enabled, which both owners of an icon do in their
    // constructors.
    if (!FIsHoverEnabled)
        return;
    if (!FIsHover) {
        FIsHover = true;
        update();
        DoHoverChanged(true);
    }
    // Each time the mouse enters, a hover pop-up opens under the icon's bottom-left corner, even
    // when the icon was already lit.
    if (FPopupMenu)
        FPopupMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TToolbarIconItem::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    if (!FIsHoverEnabled || !FIsHover)
        return;
    // The flag drops before the report, so that an owner still under the
    // mouse (the mouse moved on to a sibling) can light the icon again.
    FIsHover = false;
    DoHoverChanged(false);
    update();
}

void TToolbarIconItem::mousePressEvent(QMouseEvent* Event)
{
    QWidget::mousePressEvent(Event);
    // Separators and icons without a picture ignore the mouse.
    if (FImageIndex < 0)
        return;
    FIsPressed = true;
    update();
    // The click is reported on the press, not on the release, and carries the icon's own tag.
    DoClickEx(FTag);
}

void TToolbarIconItem::mouseReleaseEvent(QMouseEvent* Event)
{
    QWidget::mouseReleaseEvent(Event);
    if (FImageIndex < 0)
        return;
    FIsPressed = false;
    update();
}

void TToolbarIconItem::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The pictures are rendered again at the new size.
    RebuildBitmaps();
}

void TToolbarIconItem::DoClickEx(int ATag)
{
    if (OnClickEx)
        OnClickEx(this, ATag);
}

void TToolbarIconItem::DoHoverChanged(bool IsHover)
{
    if (OnHoverChanged)
        OnHoverChanged(this, IsHover);
}

// ---------------------------------------------------------------------------
// TToolbarCaptionSubItem

TToolbarCaptionSubItem::TToolbarCaptionSubItem(QWidget* parent)
    : QWidget(parent), FIcon(new TToolbarIconItem(this)), FCaptionPanel(new TToolbarCaptionPanel(this))
{
    setAutoFillBackground(true);
    // The entry is 24 pixels high by default, until Setup gives it its real height.
    resize(width(), 24);
    FIcon->SetIsHoverEnabled(true);
    FIcon->OnClickEx = [this](QObject*, int) { ItemClicked(); };
    // Moving from the icon onto the caption keeps the whole entry lit.
    FIcon->OnHoverChanged = [this](QObject*, bool IsHover) {
        // The icon has already cleared its flag before it reports; while the entry as a whole is
        // still hovered, the icon is lit again here.
        if (!IsHover && FIsHover)
            FIcon->SetIsHover(true);
    };
    FCaptionPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FCaptionPanel->OnClick = [this] { ItemClicked(); };
    UpdateCaption();
    UpdateColor();
}

void TToolbarCaptionSubItem::SetCaptionText(const QString& Value)
{
    FCaption = Value;
    UpdateCaption();
}

void TToolbarCaptionSubItem::SetChecked(bool Value)
{
    FChecked = Value;
    UpdateCaption();
}

void TToolbarCaptionSubItem::Setup(TImageList* AImages, int AImageIndex, const QString& ACaption, int ATag,
                                   int AHeight)
{
    FCaption = ACaption;
    FTagValue = ATag;
    resize(width(), AHeight);
    FIcon->SetImages(AImages);
    // The icon is a square as high as the entry.
    FIcon->SetIcon(AImageIndex, AHeight, AHeight);
    UpdateCaption();
    UpdateColor();
}

void TToolbarCaptionSubItem::UpdateCaption()
{
    // The ideographic space stands where the check mark would be, so checked
    // and unchecked captions line up.
    const QString mark = FChecked ? QStringLiteral("\u25CF ") : QStringLiteral("\u3000 ");
    FCaptionPanel->setText(mark + FCaption);
    // The caption sits right of the square icon with a 4-pixel gap and is 8 pixels wider than its
    // text; for example, height 24 and text 60 wide give x 28 and width 68.
    FCaptionPanel->setGeometry(height() + 4, 0, TextWidth() + 8, height());
}

void TToolbarCaptionSubItem::UpdateColor()
{
    SetBackground(this, FIsHover ? ToolbarHoverColor() : ToolbarButtonFaceColor());
}

int TToolbarCaptionSubItem::TextWidth() const
{
    return QFontMetrics(FCaptionPanel->font()).horizontalAdvance(FCaptionPanel->text());
}

int TToolbarCaptionSubItem::RequiredWidth() const
{
    // Adds the icon square, the text and 12 pixels: the 4-pixel gap plus the 8 added to the
    // caption's width. For example, height 24 and text 60 wide give 96.
    return height() + TextWidth() + 12;
}

void TToolbarCaptionSubItem::ItemClicked()
{
    // Reports the tag given in Setup, whether the click came from the icon or from the caption.
    if (OnItemClick)
        OnItemClick(this, FTagValue);
}

void TToolbarCaptionSubItem::SetHover(bool Value)
{
    FIsHover = Value;
    // The icon follows the entry's hover state, so the whole row lights up as one.
    FIcon->SetIsHover(Value);
    UpdateColor();
}

void TToolbarCaptionSubItem::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    SetHover(true);
}

void TToolbarCaptionSubItem::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    SetHover(false);
}

void TToolbarCaptionSubItem::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int h = height();
    FIcon->setGeometry(0, 0, h, h);
    // Uses the same geometry as UpdateCaption, so a change in height moves the caption along with
    // the icon.
    FCaptionPanel->setGeometry(h + 4, 0, TextWidth() + 8, h);
}

// ---------------------------------------------------------------------------
// TToolbarCaptionSubs

TToolbarCaptionSubs::TToolbarCaptionSubs(QWidget* parent) : TFormNonActive(parent), FPanel(new QFrame(this))
{
    FPanel->setFrameShape(QFrame::Panel);
    FPanel->setFrameShadow(QFrame::Raised);
    FPanel->setLineWidth(1);
    // The frame fills the window's contents; Relayout sets it again after each change of size.
    FPanel->setGeometry(contentsRect());
}

bool TToolbarCaptionSubs::IsHover() const
{
    if (FIsHover)
        return true;
    // Counts as hovered while the mouse is on the window itself or on any of its entries.
    return std::any_of(FItems.begin(), FItems.end(), [](const TToolbarCaptionSubItem* I) { return I->IsHover(); });
}

TToolbarCaptionSubItem* TToolbarCaptionSubs::AddCaption(int AImageIndex, const QString& ACaption, bool AChecked)
{
    auto* item = new TToolbarCaptionSubItem(FPanel);
    item->SetChecked(AChecked);
    item->OnItemClick = [this](QObject* Sender, int ATag) { ItemClick(Sender, ATag); };
    item->Setup(FImages, AImageIndex, ACaption, Count(), FItemHeight);
    item->show();
    FItems.append(item);
    Relayout();
    return item;
}

void TToolbarCaptionSubs::Relayout()
{
    // Guards against re-entry, since the resize below can call back into Relayout through
    // resizeEvent.
    if (FInRelayout)
        return;
    FInRelayout = true;
    int w = 0;
    for (const TToolbarCaptionSubItem* item : FItems)
        w = std::max(w, item->RequiredWidth());
    int y = 2;
    for (TToolbarCaptionSubItem* item : FItems) {
        item->setGeometry(2, y, w, item->height());
        y += item->height();
    }
    // Entries start 2 pixels in; the window adds 8 to the width and 5 below the last entry. For
    // example, two 24-pixel entries 96 wide give a window 104 by 55.
    resize(w + 8, y + 5);
    FPanel->setGeometry(contentsRect());
    FInRelayout = false;
}

void TToolbarCaptionSubs::ItemClick(QObject*, int ATag)
{
    // The window closes before anyone hears of the click: the menu-hide event comes first, then
    // the entry's tag.
    hide();
    DoMenuHide();
    if (OnButtonClick)
        OnButtonClick(this, ATag);
}

void TToolbarCaptionSubs::DoHoverChanged(bool IsHover)
{
    if (OnHoverChanged)
        OnHoverChanged(this, IsHover);
}

void TToolbarCaptionSubs::DoMenuHide()
{
    if (OnMenuHide)
        OnMenuHide(this);
}

void TToolbarCaptionSubs::enterEvent(QEnterEvent* Event)
{
    TFormNonActive::enterEvent(Event);
    FIsHover = true;
    DoHoverChanged(true);
}

void TToolbarCaptionSubs::leaveEvent(QEvent* Event)
{
    TFormNonActive::leaveEvent(Event);
    FIsHover = false;
    DoHoverChanged(false);
}

void TToolbarCaptionSubs::resizeEvent(QResizeEvent* Event)
{
    TFormNonActive::resizeEvent(Event);
    // A resize from outside lays the entries out again and resets the frame.
    Relayout();
}

// ---------------------------------------------------------------------------
// TToolbarCaptionItem

TToolbarCaptionItem::TToolbarCaptionItem(QWidget* parent)
    : QWidget(parent),
      FIcon(new TToolbarIconItem(this)),
      FCaptionPanel(new TToolbarCaptionPanel(this)),
      FTimer(new QTimer(this)),
      FSubMenus(new TToolbarCaptionSubs(this))
{
    setAutoFillBackground(true);
    FIcon->SetIsHoverEnabled(true);
    FIcon->OnClickEx = [this](QObject*, int) { ItemClicked(); };
    FIcon->OnHoverChanged = [this](QObject* Sender, bool IsHover) { IconHoverChanged(Sender, IsHover); };
    FCaptionPanel->setAlignment(Qt::AlignCenter);
    FCaptionPanel->setAutoFillBackground(true);
    FCaptionPanel->OnClick = [this] { ItemClicked(); };
    // The timer ticks once a second, and only while a sub-menu may need closing.
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TToolbarCaptionItem::SubMenuTimer);
    UpdateColors();
}

void TToolbarCaptionItem::SetCaptionText(const QString& Value)
{
    FCaption = Value;
    FCaptionPanel->setText(Value);
}

TToolbarCaptionSubItem* TToolbarCaptionItem::GetSubMenus(int Index) const
{
    // The index is checked against the sub-menu's count before the list is read.
    if (Index < 0 || Index >= FSubMenus->Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return FSubMenus->SubMenus().at(Index);
}

bool TToolbarCaptionItem::IsHover() const
{
    // A button counts as hovered while its sub-menu is, which keeps the sub-menu open as the mouse
    // moves down into it.
    return FIsHover || FSubMenus->IsHover();
}

void TToolbarCaptionItem::Setup(TImageList* AImages, int AImageIndex, const QString& ACaption, int ATag,
                                int AIconHeight, int ACaptionHeight)
{
    SetCaptionText(ACaption);
    FTagValue = ATag;
    // An image index of -1 marks a separator, which has no icon or caption and only takes up
    // width.
    FIsSeparator = AImageIndex == -1;
    int w;
    if (FIsSeparator) {
        FIcon->hide();
        FCaptionPanel->hide();
        // For example, an icon height of 32 gives 4, and 48 gives 6.
        w = std::max(AIconHeight / 8, 4);
    } else {
        // As wide as the icon, or wider when the caption needs it, so that no
        // caption is cut; the icon is centred over a wider caption.
        const int captionWidth = FCaptionPanel->fontMetrics().horizontalAdvance(ACaption) + 4;
        // For example, an icon height of 32 and a caption 50 wide (the 4 included) give 50, with
        // the icon placed at x 9.
        w = std::max(AIconHeight, captionWidth);
        FIcon->SetImages(AImages);
        FIcon->SetIcon(AImageIndex, AIconHeight, AIconHeight);
        FIcon->setGeometry((w - AIconHeight) / 2, 0, AIconHeight, AIconHeight);
        FIcon->show();
        FCaptionPanel->setGeometry(0, AIconHeight, w, ACaptionHeight);
        FCaptionPanel->show();
    }
    // The caption row goes directly under the icon row; a separator is as high as a button.
    resize(w, AIconHeight + ACaptionHeight);
    UpdateColors();
}

TToolbarCaptionSubItem* TToolbarCaptionItem::AddCaption(const QString& ACaption, int AImageIndex, bool AChecked)
{
    return FSubMenus->AddCaption(AImageIndex, ACaption, AChecked);
}

void TToolbarCaptionItem::HideSubmenu()
{
    FTimer->stop();
    FSubMenus->hide();
}

void TToolbarCaptionItem::SubMenuTimer()
{
    // Each tick stops the timer, and only a sub-menu still under the mouse starts it again; a
    // button back under the mouse leaves the sub-menu open and the timer stopped.
    FTimer->stop();
    if (FIsHover)
        return;
    if (FSubMenus->IsHover()) {
        FTimer->start();
        return;
    }
    FSubMenus->hide();
}

void TToolbarCaptionItem::DoSubMenuHide(int ATag)
{
    if (OnSubMenuHide)
        OnSubMenuHide(this, ATag);
}

void TToolbarCaptionItem::IconHoverChanged(QObject*, bool IsHover)
{
    // The icon reports leaving also when the mouse only moved on to the
    // caption below it; the button stays lit while it is under the mouse.
    SetHover(IsHover || testAttribute(Qt::WA_UnderMouse));
}

void TToolbarCaptionItem::SetHover(bool Value)
{
    FIsHover = Value;
    UpdateColors();
    UpdateSubMenu();
}

void TToolbarCaptionItem::UpdateColors()
{
    // Separators never light up.
    const bool lit = FIsHover && !FIsSeparator;
    const QColor color = lit ? ToolbarHoverColor() : ToolbarButtonFaceColor();
    SetBackground(this, color);
    SetBackground(FCaptionPanel, color);
    FIcon->SetIsHover(lit);
}

void TToolbarCaptionItem::UpdateSubMenu()
{
    // A button with no entries never opens a window and never starts the timer.
    if (FSubMenus->Count() == 0)
        return;
    if (IsHover()) {
        // Before it opens, the owner is told, so the bar can close the sub-menu of every other
        // button; the tag names the one to keep.
        DoSubMenuHide(FTagValue);
        // The sub-menu opens under the caption, level with the icon's left edge, and is placed in
        // screen coordinates.
        const QPoint at = FIcon->mapToGlobal(QPoint(0, FIcon->height() + FCaptionPanel->height()));
        FSubMenus->move(at);
        FTimer->stop();
        FSubMenus->show();
        FSubMenus->raise();
    } else {
        // Leaving starts the checks that close the sub-menu once neither the button nor the
        // sub-menu holds the mouse.
        FTimer->start();
    }
}

void TToolbarCaptionItem::ItemClicked()
{
    if (OnItemClick)
        OnItemClick(this, FTagValue);
}

void TToolbarCaptionItem::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    SetHover(true);
}

void TToolbarCaptionItem::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    SetHover(false);
}

// ---------------------------------------------------------------------------
// TToolbarCaptions

TToolbarCaptions::TToolbarCaptions(QWidget* parent)
    : QWidget(parent), FNormalColor(ToolbarButtonFaceColor()), FHoverColor(ToolbarHoverColor())
{
    setAutoFillBackground(true);
    // The bar starts in the face colour of the palette at the time it is built.
    SetBackground(this, ToolbarButtonFaceColor());
}

TToolbarCaptionItem* TToolbarCaptions::AddCaption(const QString& ACaption, int AImageIndex, const QString& AHint)
{
    // The caption row is one font line plus the padding, and the icon takes the rest of the bar's
    // height less 2, at least 8. For example, a bar 60 high with a 16-pixel font and padding 4
    // gives a caption of 20 and an icon of 38.
    const int captionHeight = QFontMetrics(font()).height() + FCaptionPadding;
    const int iconHeight = std::max(height() - captionHeight - 2, 8);

    auto* item = new TToolbarCaptionItem(this);
    item->OnItemClick = [this](QObject* Sender, int ATag) { DoButtonClick(Sender, ATag); };
    item->OnSubMenuHide = [this](QObject* Sender, int ATag) { HideOtherSubMenus(Sender, ATag); };
    // The button's sub-menu gets a copy of the bar's OnMenuHide as it is now, so a later change
    // reaches only buttons added after it.
    item->SetOnMenuHide(OnMenuHide);
    if (!AHint.isEmpty())
        item->setToolTip(AHint);
    // Tags count only buttons, in the order they were added.
    item->Setup(FImages, AImageIndex, ACaption, FTagCount, iconHeight, captionHeight);
    ++FTagCount;
    item->show();
    FItems.append(item);
    Relayout();
    return item;
}

TToolbarCaptionItem* TToolbarCaptions::AddSeparator()
{
    TToolbarCaptionItem* item = AddCaption(QString(), -1, QString());
    // A separator takes no tag: the next button gets the one it was given.
    --FTagCount;
    return item;
}

void TToolbarCaptions::Clear()
{
    // The buttons go away at once for the bar; they are deleted once control
    // is back in the event loop, since the click that led here may still run
    // inside one of them.
    for (TToolbarCaptionItem* item : FItems) {
        item->HideSubmenu();
        item->hide();
        // The callbacks are cleared, so no event that is still pending reaches the bar through a
        // button that is on its way out.
        item->OnItemClick = nullptr;
        item->OnSubMenuHide = nullptr;
        item->deleteLater();
    }
    FItems.clear();
    FTagCount = 0;
}

int TToolbarCaptions::GetRequiredWidth() const
{
    int w = 0;
    for (const TToolbarCaptionItem* item : FItems)
        w += item->width();
    return w;
}

void TToolbarCaptions::Relayout()
{
    // Guards against re-entry, since the resize below can call back into Relayout through
    // resizeEvent.
    if (FInRelayout)
        return;
    FInRelayout = true;
    int x = 0;
    for (TToolbarCaptionItem* item : FItems) {
        // Buttons sit edge to edge along the top, starting at x 0; the bar ends 4 pixels after the
        // last one.
        item->move(x, 0);
        x += item->width();
    }
    // Only the width changes; the height stays, because it sets the icon size of buttons added
    // later.
    resize(x + 4, height());
    update();
    FInRelayout = false;
}

void TToolbarCaptions::HideSubMenu()
{
    for (TToolbarCaptionItem* item : FItems)
        item->HideSubmenu();
}

bool TToolbarCaptions::IsHover() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const TToolbarCaptionItem* I) { return I->IsHover(); });
}

void TToolbarCaptions::DoButtonClick(QObject*, int ATag)
{
    if (OnButtonClick)
        OnButtonClick(this, ATag);
}

void TToolbarCaptions::HideOtherSubMenus(QObject*, int ATag)
{
    // Closes every sub-menu except the one of the button tagged ATag; a separator carries the same
    // tag as the button after it, so it is skipped too.
    for (TToolbarCaptionItem* item : FItems)
        if (item->TagValue() != ATag)
            item->HideSubmenu();
}

void TToolbarCaptions::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Relayout();
}

int TToolbarCaptionItem::SubMenuCount() const
{
    return FSubMenus->Count();
}

void TToolbarCaptionItem::SetImages(TImageList* Value)
{
    // Only the sub-menu gets these images; the button's own icon takes its list in Setup.
    FSubMenus->SetImages(Value);
}

QMenu* TToolbarCaptionItem::HoverPopup() const
{
    // The pop-up is held by the icon, which opens it whenever the mouse enters.
    return FIcon->PopupMenu();
}

void TToolbarCaptionItem::SetHoverPopup(QMenu* Value)
{
    FIcon->SetPopupMenu(Value);
}

void TToolbarCaptionItem::SetOnButtonClick(TToolbarCaptionSubClickEvent Value)
{
    // Stored on the sub-menu window, which calls it with the entry's tag when an entry is clicked.
    FSubMenus->OnButtonClick = std::move(Value);
}

void TToolbarCaptionItem::SetOnMenuHide(TNotifyEvent Value)
{
    // Stored on the sub-menu window, which calls it when a click on an entry closes the window.
    FSubMenus->OnMenuHide = std::move(Value);
}
