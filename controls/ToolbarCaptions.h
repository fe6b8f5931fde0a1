#pragma once
// The caption tool bar: a row of large icon buttons with their captions
// underneath and thin separators between groups. A button lights up under the
// mouse, reports a click (on the press) with its tag, and may carry a pop-up
// sub-menu that stays open while the mouse rests on the button or on the
// sub-menu and closes about a second after it left both.
#include "controls/FormNonActive.h"
#include "controls/ImageList.h"
#include "controls/ListViewEx.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class TToolbarCaptionPanel;
class TToolbarCaptionSubItem;
class TToolbarCaptionSubs;
class TToolbarIconItem;
class QMenu;
class QTimer;

using TToolbarIconClickEvent = std::function<void(QObject* Sender, int ATag)>;
using TToolbarIconHoverEvent = std::function<void(QObject* Sender, bool IsHover)>;
using TToolbarCaptionSubClickEvent = std::function<void(QObject* Sender, int ATag)>;
using TToolbarCaptionClickEvent = std::function<void(QObject* Sender, int ATag)>;

// The colour of a lit button, entry or icon.
QColor ToolbarHoverColor();
// The system colour of button faces: the normal look.
QColor ToolbarButtonFaceColor();

// One button of the bar (or a separator): an icon on top, the caption below,
// an optional sub-menu.
class TToolbarCaptionItem : public QWidget
{
    Q_OBJECT
public:
    explicit TToolbarCaptionItem(QWidget* parent = nullptr);

    TToolbarIconItem* Icon() const { return FIcon; }
    TToolbarCaptionPanel* CaptionPanel() const { return FCaptionPanel; }
    QString CaptionText() const { return FCaption; }
    void SetCaptionText(const QString& Value);
    int TagValue() const { return FTagValue; }
    void SetTagValue(int Value) { FTagValue = Value; }
    bool IsSeparator() const { return FIsSeparator; }
    QTimer* Timer() const { return FTimer; }

    // The sub-menu window and its entries.
    TToolbarCaptionSubs* SubMenuWindow() const { return FSubMenus; }
    int SubMenuCount() const;
    // The entry at Index; raises std::out_of_range outside 0 .. count - 1.
    TToolbarCaptionSubItem* GetSubMenus(int Index) const;
    TToolbarCaptionSubItem* SubMenus(int Index) const { return GetSubMenus(Index); }

    // The sub-menu's image list.
    void SetImages(TImageList* Value);
    QMenu* HoverPopup() const;
    void SetHoverPopup(QMenu* Value);
    // The sub-menu's events.
    void SetOnButtonClick(TToolbarCaptionSubClickEvent Value);
    void SetOnMenuHide(TNotifyEvent Value);

    // Its own hover flag, or the hover state of its sub-menu.
    bool IsHover() const;

    // A button is AIconHeight wide, or its caption's width in the caption
    // font when that is wider; a separator is AIconHeight / 8, at least 4.
    void Setup(TImageList* AImages, int AImageIndex, const QString& ACaption, int ATag, int AIconHeight,
               int ACaptionHeight);
    TToolbarCaptionSubItem* AddCaption(const QString& ACaption, int AImageIndex, bool AChecked);
    void HideSubmenu();

    // One tick of the sub-menu timer: hides the sub-menu once neither the
    // button nor the sub-menu is under the mouse.
    void SubMenuTimer();

    TToolbarCaptionClickEvent OnItemClick;
    TToolbarCaptionClickEvent OnSubMenuHide;

protected:
    virtual void DoSubMenuHide(int ATag);
    void IconHoverChanged(QObject* Sender, bool IsHover);
    void SetHover(bool Value);
    void UpdateColors();
    void UpdateSubMenu();
    void ItemClicked();

    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TToolbarIconItem* FIcon;
    TToolbarCaptionPanel* FCaptionPanel;
    QString FCaption;
    int FTagValue = 0;
    QTimer* FTimer;
    TToolbarCaptionSubs* FSubMenus;
    bool FIsHover = false;
    bool FIsSeparator = false;
};

// The bar: lays its buttons out from left to right and forwards their clicks.
class TToolbarCaptions : public QWidget
{
    Q_OBJECT
public:
    explicit TToolbarCaptions(QWidget* parent = nullptr);

    const QList<TToolbarCaptionItem*>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value) { FImages = Value; }
    int TagCount() const { return FTagCount; }
    QColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(const QColor& Value) { FNormalColor = Value; }
    QColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(const QColor& Value) { FHoverColor = Value; }
    int CaptionPadding() const { return FCaptionPadding; }
    void SetCaptionPadding(int Value) { FCaptionPadding = Value; }

    TToolbarCaptionItem* AddCaption(const QString& ACaption, int AImageIndex, const QString& AHint);
    TToolbarCaptionItem* AddSeparator();
    // Removes every button and separator and starts the tags at 0 again.
    void Clear();
    // The sum of the entries' widths.
    int GetRequiredWidth() const;
    void Relayout();
    void HideSubMenu();
    bool IsHover() const;

    TToolbarCaptionClickEvent OnButtonClick;
    TNotifyEvent OnMenuHide;

protected:
    virtual void DoButtonClick(QObject* Sender, int ATag);
    void HideOtherSubMenus(QObject* Sender, int ATag);

    void resizeEvent(QResizeEvent* Event) override;

private:
    QList<TToolbarCaptionItem*> FItems;
    TImageList* FImages = nullptr;
    int FTagCount = 0;
    QColor FNormalColor;
    QColor FHoverColor;
    int FCaptionPadding = 4;
    bool FInRelayout = false;
};
