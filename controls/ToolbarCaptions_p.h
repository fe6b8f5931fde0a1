#pragma once
// The parts of the caption tool bar that only its own code and its tests
// use: caption panels, icons, sub-menu entries and the sub-menu window.
#include "controls/ToolbarCaptions.h"

// A plain panel that shows a text and reports a click (press and release on
// it).
class TToolbarCaptionPanel : public QLabel
{
    Q_OBJECT
public:
    explicit TToolbarCaptionPanel(QWidget* parent = nullptr);

    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool FPressed = false;
};

// One icon of an image list, stretched over the control, in a normal and a
// hover look.
class TToolbarIconItem : public QWidget
{
    Q_OBJECT
public:
    explicit TToolbarIconItem(QWidget* parent = nullptr);

    // The image list (not owned); a change of it redraws the icon.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    QColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(const QColor& Value);
    QColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(const QColor& Value);

    bool IsHover() const { return FIsHover; }
    // Changes the look only; no event fires.
    void SetIsHover(bool Value);
    bool IsPressed() const { return FIsPressed; }
    bool IsHoverEnabled() const { return FIsHoverEnabled; }
    void SetIsHoverEnabled(bool Value) { FIsHoverEnabled = Value; }
    int ImageIndex() const { return FImageIndex; }
    int WidthPPX() const { return FWidthPPX; }
    int HeightPPX() const { return FHeightPPX; }

    // The component tag that a click reports.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // A menu that pops up under the icon when the mouse enters it (not owned).
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    const QImage& BmpNormal() const { return FBmpNormal; }
    const QImage& BmpHover() const { return FBmpHover; }

    void AssignIcon(int AImageIndex);
    // Chooses the icon and sizes the control to AWidthPPX x AHeightPPX.
    void SetIcon(int AImageIndex, int AWidthPPX, int AHeightPPX);

    TToolbarIconClickEvent OnClickEx;
    TToolbarIconHoverEvent OnHoverChanged;

protected:
    virtual void DoClickEx(int ATag);
    virtual void DoHoverChanged(bool IsHover);
    void RebuildBitmaps();

    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QPointer<TImageList> FImages;
    QMetaObject::Connection FImagesChanged;
    QColor FNormalColor;
    QColor FHoverColor;
    bool FIsHover = false;
    bool FIsPressed = false;
    bool FIsHoverEnabled = true;
    int FImageIndex = -1;
    int FWidthPPX = 0;
    int FHeightPPX = 0;
    QImage FBmpNormal;
    QImage FBmpHover;
    int FTag = 0;
    QMenu* FPopupMenu = nullptr;
};

// One entry of a sub-menu: a small icon, a check mark and a caption on one
// line.
class TToolbarCaptionSubItem : public QWidget
{
    Q_OBJECT
public:
    explicit TToolbarCaptionSubItem(QWidget* parent = nullptr);

    TToolbarIconItem* Icon() const { return FIcon; }
    TToolbarCaptionPanel* CaptionPanel() const { return FCaptionPanel; }
    QString CaptionText() const { return FCaption; }
    void SetCaptionText(const QString& Value);
    int TagValue() const { return FTagValue; }
    void SetTagValue(int Value) { FTagValue = Value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool IsHover() const { return FIsHover; }

    void Setup(TImageList* AImages, int AImageIndex, const QString& ACaption, int ATag, int AHeight);
    // Icon, gap and caption text with its margins.
    int RequiredWidth() const;

    TToolbarCaptionSubClickEvent OnItemClick;

protected:
    void UpdateCaption();
    void UpdateColor();
    void ItemClicked();
    void SetHover(bool Value);

    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    int TextWidth() const;

    TToolbarIconItem* FIcon;
    TToolbarCaptionPanel* FCaptionPanel;
    QString FCaption;
    int FTagValue = 0;
    bool FChecked = false;
    bool FIsHover = false;
};

// The sub-menu window of one button.
class TToolbarCaptionSubs : public TFormNonActive
{
    Q_OBJECT
public:
    explicit TToolbarCaptionSubs(QWidget* parent = nullptr);

    QFrame* Panel() const { return FPanel; }
    const QList<TToolbarCaptionSubItem*>& SubMenus() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value) { FImages = Value; }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value) { FItemHeight = Value; }
    // The window's own hover flag or that of any entry.
    bool IsHover() const;

    TToolbarCaptionSubItem* AddCaption(int AImageIndex, const QString& ACaption, bool AChecked);
    void Relayout();

    TToolbarCaptionSubClickEvent OnButtonClick;
    TToolbarIconHoverEvent OnHoverChanged;
    TNotifyEvent OnMenuHide;

protected:
    virtual void DoHoverChanged(bool IsHover);
    virtual void DoMenuHide();
    void ItemClick(QObject* Sender, int ATag);

    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QFrame* FPanel;
    QList<TToolbarCaptionSubItem*> FItems;
    TImageList* FImages = nullptr;
    int FItemHeight = 24;
    bool FIsHover = false;
    bool FInRelayout = false;
};
