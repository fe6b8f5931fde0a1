#pragma once
// TToolBar and TToolButton: a row of push, check and separator buttons with a
// picture above the caption. Buttons stand in the order of their positions:
// a button put on the bar at a left position lands before the first button
// whose area reaches that position, otherwise at the end, and the bar lays
// them out from its left edge without gaps, going on to a new row where a
// button would pass the right edge. A check button keeps its down
// state between clicks; within a run of neighbouring grouped check buttons
// only one is down at a time.
#include "controls/ImageList.h"

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>

class TToolBar;

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator };

class TToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TToolButton(QWidget* AOwner = nullptr);
    ~TToolButton() override;

    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    qint64 Tag() const { return FTag; }
    void SetTag(qint64 Value) { FTag = Value; }
    QString Caption() const { return text(); }
    void SetCaption(const QString& Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Sized to the caption (never narrower than the bar's button width).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool Value) { FGrouped = Value; }
    // A grouped check button may be raised by a click only when this is set.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool Down() const { return isChecked(); }
    void SetDown(bool Value);
    // Width of a separator, or of a button that is not sized automatically.
    int Width() const { return FWidth; }
    void SetWidth(int Value);

    // The bar that shows the button, nil before SetToolBar.
    TToolBar* ToolBar() const { return FToolBar; }
    // Puts the button on ABar at the left position ALeft (see TToolBar);
    // nil takes it off its bar.
    void SetToolBar(TToolBar* ABar, int ALeft);
    // Position in the bar's button list (separators count), -1 when none.
    int Index() const;

    // Fired after a click, once a check button has changed its down state.
    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void DoClick();
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TToolBar;
    void UpdateIcon();
    void UpdateToolTip();
    // The width the bar gives the button.
    int LayoutWidth() const;

    TToolButtonStyle FStyle = TToolButtonStyle::tbsButton;
    qint64 FTag = 0;
    QString FHint;
    bool FShowHint = false;
    int FImageIndex = -1;
    bool FAutoSize = false;
    bool FGrouped = false;
    bool FAllowAllUp = false;
    int FWidth = 23;
    QPointer<TToolBar> FToolBar;
};

class TToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TToolBar(QWidget* AOwner = nullptr);
    ~TToolBar() override;

    int ButtonCount() const { return int(FButtons.size()); }
    // The button at Index, nil outside the list.
    TToolButton* Buttons(int Index) const;
    int IndexOf(const TToolButton* Button) const { return int(FButtons.indexOf(const_cast<TToolButton*>(Button))); }

    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    // Captions under the pictures.
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    // Buttons drawn without a frame until the mouse is over them.
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    // The bar is exactly as high as its buttons.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);

    // Appends a push button after every button of the bar, captioned
    // Caption, showing picture ImageIndex of the bar's images (-1: none).
    // An empty Hint shows none; Click, when given, runs on every click.
    TToolButton* AddButton(const QString& Caption, const QString& Hint = QString(),
                           std::function<void()> Click = {}, int ImageIndex = -1);
    // Appends a separator AWidth pixels wide.
    TToolButton* AddSeparator(int AWidth = 8);

    // Lays the buttons out again from the left edge, in as many rows as the
    // bar's width needs.
    void Relayout();
    int RowCount() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int Width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* Button, int ALeft);
    void RemoveButton(TToolButton* Button);
    void ApplyLook(TToolButton* Button) const;
    // Places the buttons for a bar AvailableWidth wide (only counts them
    // when Apply is false); answers the number of rows.
    int PlaceButtons(int AvailableWidth, bool Apply) const;
    int AvailableWidth() const;

    QList<TToolButton*> FButtons;
    int FButtonHeight = 22;
    int FButtonWidth = 23;
    bool FShowCaptions = false;
    bool FFlat = false;
    bool FAutoSize = false;
    int FRows = 1;
    QPointer<TImageList> FImages;
    QMetaObject::Connection FImagesChanged;
};

// A panel that holds a tool bar (alone or beside other controls): at least
// MinHeight high, and as high as the bar's rows need once it wraps, never
// cutting off a row.
void HoldToolBarPanel(QWidget* Panel, int MinHeight);
