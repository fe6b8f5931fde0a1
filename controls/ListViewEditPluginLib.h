#pragma once
// The built-in cell editors that every list view with in-place editing can
// use without further set-up: free text, read-only, a yes/no choice, three
// kinds of choice from the row setting's Strings (committing the entry's
// text, its index or its attached integer) and a colour. Their start-up
// creates the editor registry and registers them as the ids 0 to 7; the
// shut-down frees the registry (entries and live editors with it) and runs
// after the other editor modules' shut-down.
#include "controls/ListViewEditPlugin.h"
#include "controls/StringObjectList.h"
#include "platform/SystemColors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <functional>

void ListViewEditPluginLibStartup();
void ListViewEditPluginLibShutdown();

// Reads a colour typed as "R,G,B" or "R G B" (each 0 .. 255, decimal or
// hexadecimal after "$" or "0x"), as nine digits RRRGGGBBB, or as #RRGGBB.
// Colour is $00BBGGRR. False (Colour untouched) for anything else.
bool ParseColorText(const QString& Text, platform::TColor& Colour);

// Draws one entry of an owner-drawn drop-down (Index -1 for none).
using TComboBoxDrawItemEvent =
    std::function<void(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)>;

// A drop-down whose entries all take one given height, so that it fits a
// cell. With OnDrawItem set every entry, and the closed box, is drawn by that
// handler; otherwise each entry's text is drawn. Each entry carries an
// attached integer.
class TListViewEditPluginComboBoxHeight : public QComboBox
{
    Q_OBJECT
public:
    explicit TListViewEditPluginComboBoxHeight(QWidget* parent = nullptr);

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // Replaces the entries with a copy of Entries (texts and integers).
    void SetEntries(const TStringObjectList& Entries);
    // The integer attached to entry Index (0 when there is no such entry).
    qint64 Objects(int Index) const;

    TComboBoxDrawItemEvent OnDrawItem;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FItemHeight = 0;
};

// Free text (ids 0 and 2): an edit box over the cell; Enter commits its
// text, Escape or leaving the box abandons.
class TListViewEditPluginEdit : public TListViewEditPlugin
{
    Q_OBJECT
public:
    TListViewEditPluginEdit();

    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    QLineEdit* Edit() const { return FEdit; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BoxExit();
    QLineEdit* FEdit;
    // The box keeps its distance to all four sides of its parent.
    QPointer<QWidget> FAnchorParent;
};

// Shown, never edited (id 1).
class TListViewEditPluginReadOnly : public TListViewEditPlugin
{
    Q_OBJECT
public:
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
};

// Base of the drop-down editors: a fixed list dropped down over the cell;
// leaving it abandons the edit, choosing another entry runs the subclass's
// change handler. Choosing the entry already selected changes nothing.
class TListViewEditPluginCustomComboBox : public TListViewEditPlugin
{
    Q_OBJECT
public:
    TListViewEditPluginCustomComboBox();
    ~TListViewEditPluginCustomComboBox() override;

    TListViewEditPluginComboBoxHeight* CBox() const { return FCBox; }

protected:
    // Puts the drop-down over Rect with a copy of Entries, Index selected
    // (-1: none), drops it down and focuses it.
    void OpenComboBox(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, const TStringObjectList& Entries,
                      int Index);
    // The user chose another entry.
    virtual void ComboChange() {}
    // Hides the drop-down and abandons the edit.
    void ComboExit();

    QPointer<TListViewEditPluginComboBoxHeight> FCBox;

private:
    bool FOpening = false;
};

// Yes/no (id 3): "False"/"True", or the row's two Strings; commits "0" or "1".
class TListViewEditPluginBool : public TListViewEditPluginCustomComboBox
{
    Q_OBJECT
public:
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;

protected:
    void ComboChange() override;
};

// A choice among the row's Strings, committing the entry's text (id 4).
class TListViewEditPluginComboBoxStr : public TListViewEditPluginCustomComboBox
{
    Q_OBJECT
public:
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;

protected:
    void ComboChange() override;
};

// A choice among the row's Strings, committing the entry's index (id 5).
class TListViewEditPluginComboBox : public TListViewEditPluginCustomComboBox
{
    Q_OBJECT
public:
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;

protected:
    void ComboChange() override;
};

// A choice among the row's Strings, committing the integer attached to the
// entry (id 6).
class TListViewEditPluginComboBoxObject : public TListViewEditPluginCustomComboBox
{
    Q_OBJECT
public:
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;

protected:
    void ComboChange() override;
};

// A colour $BBGGRR as decimal text (id 7): a drop-down of colour swatches
// (the row's Strings, or the 16-colour palette copied into them); typing
// opens a text field read by ParseColorText.
class TListViewEditPluginComboBoxColor : public TListViewEditPlugin
{
    Q_OBJECT
public:
    TListViewEditPluginComboBoxColor();
    ~TListViewEditPluginComboBoxColor() override;

    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;

    TListViewEditPluginComboBoxHeight* CBox() const { return FCBox; }
    QLineEdit* Edit() const { return FEdit; }
    // The default palette: 16 entries with empty texts and colours attached.
    const TStringObjectList& Palette() const { return FStrings; }

    // A swatch from (left + 2, top + 2) to (left + 34, top + 17) and the text
    // "R%3.3d G%3.3d B%3.3d" at (left + 40, top + 2).
    static void DrawColorCell(QPainter* Canvas, const QRect& Rect, platform::TColor Colour);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void DrawComboItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State);
    void ComboChange();
    void WatchComboExit();
    // The first key on the drop-down opens the text field.
    void OpenTextField(const QString& FirstChar);
    void TextFieldExit();
    void HideBoth();

    QPointer<TListViewEditPluginComboBoxHeight> FCBox;
    QPointer<QLineEdit> FEdit;
    TStringObjectList FStrings;
    bool FOpening = false;
};
