/*
 * Implements the built-in cell editors and what they share: the start-up that fixes ids by
 * registration order, colour text parsing, and a drop-down whose entries can be owner-drawn at a
 * set height. Each editor keeps one hidden control. OpenEditor reparents it onto the grid, places
 * it over the cell, fills it from the row and focuses it. WatchExit turns leaving the control into
 * DoEditCancel, and the commit paths clear that watch before DoEdited, so the hide that follows is
 * no abandon. Drop-downs are filled under FOpening and a signal blocker, so only a user's choice
 * reaches ComboChange.
 */
#include "controls/ListViewEditPluginLib.h"

#include "controls/ListViewEditPlugin.h"
#include "persistence/IniValueCodec.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>

using platform::ColorToQColor;
using platform::TColor;

namespace {

// A cell value read as an integer the way numbers are typed (decimal, or
// hexadecimal after "$" or "0x"); Default when it does not read.
int ReadInt(const QString& Text, int Default)
{
    qint32 v = 0;
    // If the text does not read, Default is returned and v is discarded: ReadInt("abc", -1) gives
    // -1.
    return TryParseIniInt32(Text, v) ? v : Default;
}

bool IsEnterKey(int Key)
{
    // Both the main Return key and the keypad Enter count.
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

// Entries drawn by the drop-down's handler when it has one, and all of the
// given height.
class TComboBoxHeightDelegate : public QStyledItemDelegate
{
public:
    // Parented to the box, so it is deleted with the box. The box's height and handler are read on
    // every call, so later changes apply at the next layout.
    explicit TComboBoxHeightDelegate(TListViewEditPluginComboBoxHeight* ABox) : QStyledItemDelegate(ABox), FBox(ABox) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A height of 0 or less keeps the style's own height.
        if (FBox->ItemHeight() > 0)
            s.setHeight(FBox->ItemHeight());
        return s;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!FBox->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Only selection and focus reach the handler; no other view state is passed on.
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        // Save and restore keep the handler's pen, brush or clip from carrying over to the next
        // entry.
        painter->save();
        FBox->OnDrawItem(painter, index.row(), option.rect, state);
        painter->restore();
    }

private:
    TListViewEditPluginComboBoxHeight* FBox;
};

} // namespace

// Start-up ----------------------------------------------------------------------

void ListViewEditPluginLibStartup()
{
    // Runs once: a second call finds the list and registers nothing, so the ids stay as first
    // assigned.
    if (GEditPluginList)
        return;
    GEditPluginList = new TListViewEditPluginList();
    // The order fixes the ids: callers and stored row settings rely on them.
    GEditIdEdit = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginEdit>());
    GEditIdReadOnly = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginReadOnly>());
    // The plain edit class is registered a second time, which gives a second id with the same
    // behaviour.
    GEditIdEdit2 = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginEdit>());
    GEditIdBool = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginBool>());
    GEditIdComboBoxStr = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginComboBoxStr>());
    GEditIdComboBox = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginComboBox>());
    GEditIdComboBoxObject = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginComboBoxObject>());
    GEditIdComboBoxColor = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditPluginComboBoxColor>());
}

void ListViewEditPluginLibShutdown()
{
    // Resets every id, the dialog and folder ones included, to -1 after the list is gone.
    delete GEditPluginList;
    GEditPluginList = nullptr;
    for (int* id : {&GEditIdEdit, &GEditIdReadOnly, &GEditIdEdit2, &GEditIdBool, &GEditIdComboBoxStr,
                    &GEditIdComboBox, &GEditIdComboBoxObject, &GEditIdComboBoxColor, &GEditIdColorDialog,
                    &GEditIdFontDialog, &GEditIdOpenFileDialog, &GEditIdOpenFolderDialog, &GEditIdFolderDlg2})
        *id = -1;
}

// Colour text ---------------------------------------------------------------------

bool ParseColorText(const QString& Text, TColor& Colour)
{
    // Accepts three forms and changes Colour only when one reads fully, with every component from
    // 0 to 255: separated "R,G,B" or "R G B", nine digits as three groups, or "#RRGGBB".
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return false;
    auto make = [&Colour](int r, int g, int b) {
        Colour = platform::RGBColor(r, g, b);
        return true;
    };
    auto inByte = [](int v) { return v >= 0 && v <= 255; };

    if (t.contains(u',') || t.contains(u' ')) {
        QString s = t;
        // Commas and spaces mix freely: "255, 128 0" becomes "255  128 0", and empty parts are
        // skipped, giving 255, 128 and 0.
        s.replace(u',', u' ');
        const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
        // Exactly three numbers are needed; "1,2" or "1,2,3,4" is rejected.
        if (parts.size() != 3)
            return false;
        int v[3];
        for (int i = 0; i < 3; ++i) {
            qint32 n = 0;
            if (!TryParseIniInt32(parts[i], n) || !inByte(n))
                return false;
            v[i] = n;
        }
        return make(v[0], v[1], v[2]);
    }

    auto allOf = [&t](qsizetype from, auto pred) {
        for (qsizetype i = from; i < t.size(); ++i)
            if (!pred(t[i].unicode()))
                return false;
        return true;
    };
    // Nine digits are read as three groups of three: "255128000" gives 255, 128 and 0, while
    // "999000000" fails because 999 is above 255.
    if (t.size() == 9 && allOf(0, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        const int r = t.mid(0, 3).toInt();
        const int g = t.mid(3, 3).toInt();
        const int b = t.mid(6, 3).toInt();
        if (!inByte(r) || !inByte(g) || !inByte(b))
            return false;
        return make(r, g, b);
    }

    // The form the text field's hint offers besides R,G,B.
    auto isHex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    // Two hex digits always lie from 0 to 255, so no range check is needed: "#FF8000" gives 255,
    // 128 and 0.
    if (t.size() == 7 && t[0] == u'#' && allOf(1, isHex))
        return make(t.mid(1, 2).toInt(nullptr, 16), t.mid(3, 2).toInt(nullptr, 16), t.mid(5, 2).toInt(nullptr, 16));
    // Any other text, such as "FF8000" without "#" or eight digits, is rejected.
    return false;
}

// TListViewEditPluginComboBoxHeight ---------------------------------------------------

TListViewEditPluginComboBoxHeight::TListViewEditPluginComboBoxHeight(QWidget* parent) : QComboBox(parent)
{
    // The box is not editable: a value can only be picked from the entries.
    setEditable(false);
    setItemDelegate(new TComboBoxHeightDelegate(this));
}

void TListViewEditPluginComboBoxHeight::SetItemHeight(int Value)
{
    FItemHeight = Value;
    // doItemsLayout makes a list that is already built recompute its row sizes with the new
    // height.
    if (view())
        view()->doItemsLayout();
}

void TListViewEditPluginComboBoxHeight::SetEntries(const TStringObjectList& Entries)
{
    clear();
    // Each entry keeps its object value as item data, which Objects reads back.
    for (int i = 0; i < Entries.Count(); ++i)
        addItem(Entries.Strings(i), QVariant(Entries.Objects(i)));
}

qint64 TListViewEditPluginComboBoxHeight::Objects(int Index) const
{
    // An index out of range, including -1 for no choice, gives 0.
    if (Index < 0 || Index >= count())
        return 0;
    return itemData(Index).toLongLong();
}

void TListViewEditPluginComboBoxHeight::paintEvent(QPaintEvent* event)
{
    if (!OnDrawItem) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws the frame and arrow with text and icon blanked; the handler then draws the
    // current entry clipped to the edit field.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state;
    // A focused box is drawn as both selected and focused.
    if (hasFocus())
        state |= odSelected | odFocused;
    painter.save();
    painter.setClipRect(field);
    // currentIndex() is -1 when nothing is chosen, and the handler is called with it anyway.
    OnDrawItem(&painter, currentIndex(), field, state);
    painter.restore();
}

// TListViewEditPluginEdit ---------------------------------------------------------------

TListViewEditPluginEdit::TListViewEditPluginEdit()
{
    // The box is created hidden and is only reparented onto a grid when an edit starts.
    FEdit = OwnControl(new QLineEdit());
    FEdit->hide();
    // The filter catches Enter and Escape in the box and, once installed, resizes of the grid it
    // sits on.
    FEdit->installEventFilter(this);
}

void TListViewEditPluginEdit::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                         TListViewRowItem* Row)
{
    EditControl = FEdit;
    // The box is hidden while it is moved and refilled, then shown once it is ready.
    FEdit->hide();
    FEdit->setParent(Parent);
    FEdit->setGeometry(Rect);
    // The resize filter moves from the previous grid to this one, so only the current parent's
    // resizes adjust the box.
    if (FAnchorParent)
        FAnchorParent->removeEventFilter(this);
    FAnchorParent = Parent;
    if (Parent)
        Parent->installEventFilter(this);
    // Without a row the box starts empty.
    FEdit->setText(Row ? Row->Value() : QString());
    FEdit->setFrame(false);
    // All text is selected, so typing replaces the old value.
    FEdit->selectAll();
    FEdit->show();
    FEdit->raise();
    FEdit->setFocus();
    // From here on, leaving the box abandons the edit through BoxExit.
    WatchExit(FEdit, [this]() { BoxExit(); });
}

void TListViewEditPluginEdit::BoxExit()
{
    // The watch is cleared first so the hide below cannot call back into this.
    WatchExit(FEdit, {});
    FEdit->hide();
    DoEditCancel();
}

bool TListViewEditPluginEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (IsEnterKey(key)) {
            // The box hides after the commit; leaving it then is no abandon.
            WatchExit(FEdit, {});
            // The text is committed before the box hides; returning true keeps the key from the
            // box and the grid.
            DoEdited(FEdit->text());
            FEdit->hide();
            return true;
        }
        if (key == Qt::Key_Escape) {
            WatchExit(FEdit, {});
            // Escape hides the box, then abandons; no text reaches DoEdited.
            FEdit->hide();
            DoEditCancel();
            return true;
        }
    } else if (Watched == FAnchorParent && Event->type() == QEvent::Resize && FEdit->parentWidget() == FAnchorParent) {
        // Anchored to all four sides: the box grows and shrinks with its parent.
        const auto* e = static_cast<QResizeEvent*>(Event);
        // The first resize has no valid old size and is skipped. After that the size change is
        // added: a parent growing from 400 to 450 wide turns a 100-pixel box into 150.
        if (e->oldSize().isValid()) {
            QRect g = FEdit->geometry();
            g.setWidth(g.width() + e->size().width() - e->oldSize().width());
            g.setHeight(g.height() + e->size().height() - e->oldSize().height());
            FEdit->setGeometry(g);
        }
    }
    return TListViewEditPlugin::eventFilter(Watched, Event);
}

// TListViewEditPluginReadOnly -------------------------------------------------------------

void TListViewEditPluginReadOnly::OpenEditor(QWidget*, QWidget*&, const QRect&, TListViewRowItem*)
{
}

// TListViewEditPluginCustomComboBox ----------------------------------------------------------

TListViewEditPluginCustomComboBox::TListViewEditPluginCustomComboBox()
{
    // One drop-down serves every edit of this editor.
    FCBox = OwnControl(new TListViewEditPluginComboBoxHeight());
    FCBox->hide();
    // Index changes outside OpenComboBox are the user's choices and go to the subclass's
    // ComboChange.
    connect(FCBox, &QComboBox::currentIndexChanged, this, [this](int) {
        if (FOpening)
            return;
        // A choice ends the edit: leaving the drop-down afterwards is no
        // abandon.
        WatchExit(FCBox, {});
        ComboChange();
    });
}

TListViewEditPluginCustomComboBox::~TListViewEditPluginCustomComboBox()
{
    // The drop-down goes with the base; nothing of this class may run then.
    if (FCBox)
        QObject::disconnect(FCBox, nullptr, this, nullptr);
}

void TListViewEditPluginCustomComboBox::OpenComboBox(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                                     const TStringObjectList& Entries, int Index)
{
    EditControl = FCBox;
    FCBox->setParent(Parent);
    {
        // Filling and selecting is no choice of the user's.
        FOpening = true;
        const QSignalBlocker block(FCBox);
        FCBox->setGeometry(Rect);
        // Entries are as tall as the cell.
        FCBox->SetItemHeight(Rect.height());
        FCBox->SetEntries(Entries);
        // An index outside 0 to count() - 1 shows no choice.
        FCBox->setCurrentIndex(Index >= 0 && Index < FCBox->count() ? Index : -1);
        FOpening = false;
    }
    WatchExit(FCBox, [this]() { ComboExit(); });
    FCBox->show();
    FCBox->raise();
    FCBox->setFocus();
    // Opens the list at once, unless it is already showing, so one click starts the choice.
    if (!FCBox->view() || !FCBox->view()->isVisible())
        FCBox->showPopup();
}

void TListViewEditPluginCustomComboBox::ComboExit()
{
    // Leaving the drop-down abandons: the watch is cleared, the box hidden, the edit cancelled.
    WatchExit(FCBox, {});
    FCBox->hide();
    DoEditCancel();
}

// TListViewEditPluginBool ------------------------------------------------------------------

namespace {

// "True" 1, "False" 0, else the number; Default when it does not read.
int BoolNumber(const QString& Value, int Default)
{
    const QString t = Value.trimmed();
    // The words match ignoring case and surrounding spaces: " true " gives 1. Other text goes to
    // ReadInt, so "2" gives 2.
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return 0;
    return ReadInt(Value, Default);
}

} // namespace

void TListViewEditPluginBool::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Canvas || !Row)
        return;
    // -1 marks text that does not read, which draws an empty cell.
    const int n = BoolNumber(Row->Value(), -1);
    QString text;
    // Two row strings replace the False/True captions; with any other count the fixed words are
    // used. Values other than 0 and 1 draw nothing.
    if (Row->Strings().Count() == 2) {
        if (n == 0 || n == 1)
            text = Row->Strings().Strings(n);
    } else if (n == 0) {
        text = QStringLiteral("False");
    } else if (n == 1) {
        text = QStringLiteral("True");
    }
    CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top() + 2, text);
}

void TListViewEditPluginBool::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                         TListViewRowItem* Row)
{
    // Offers the same two captions the cell draws.
    TStringObjectList entries;
    if (Row && Row->Strings().Count() == 2) {
        entries.Assign(Row->Strings());
    } else {
        entries.Add(QStringLiteral("False"));
        entries.Add(QStringLiteral("True"));
    }
    // Without a row the value reads as 0; a value such as 2 gives no choice in OpenComboBox.
    OpenComboBox(Parent, EditControl, Rect, entries, BoolNumber(Row ? Row->Value() : QString(), 0));
}

void TListViewEditPluginBool::ComboChange()
{
    // Commits the chosen index, "0" or "1", not its caption.
    DoEdited(QString::number(FCBox->currentIndex()));
    FCBox->hide();
}

// TListViewEditPluginComboBoxStr ---------------------------------------------------------------

void TListViewEditPluginComboBoxStr::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    // Draws the value text as the base editor does.
    TListViewEditPlugin::DoDraw(Canvas, Rect, Row);
}

void TListViewEditPluginComboBoxStr::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                                TListViewRowItem* Row)
{
    // Without a row or entries no editor opens, and EditControl is left as the caller passed it.
    if (!Row || Row->Strings().IsEmpty())
        return;
    const int n = Row->Strings().IndexOf(Row->Value());
    // A value not found in the list starts at the first entry.
    OpenComboBox(Parent, EditControl, Rect, Row->Strings(), n < 0 ? 0 : n);
}

void TListViewEditPluginComboBoxStr::ComboChange()
{
    // No choice (-1) commits nothing; otherwise the entry's own text becomes the value.
    if (FCBox->currentIndex() >= 0)
        DoEdited(FCBox->currentText());
}

// TListViewEditPluginComboBox ---------------------------------------------------------------------

void TListViewEditPluginComboBox::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Canvas || !Row)
        return;
    // The value is an index into the row's strings: "2" draws the third string, and an index out
    // of range draws nothing.
    const int n = ReadInt(Row->Value(), -1);
    if (n >= 0 && n < Row->Strings().Count())
        CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top() + 2, Row->Strings().Strings(n));
}

void TListViewEditPluginComboBox::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                             TListViewRowItem* Row)
{
    if (!Row)
        return;
    const int n = ReadInt(Row->Value(), 0);
    // Text that does not read starts at 0; an index past the end gives -1, shown as no choice.
    OpenComboBox(Parent, EditControl, Rect, Row->Strings(), n <= Row->Strings().Count() - 1 ? n : -1);
}

void TListViewEditPluginComboBox::ComboChange()
{
    // Commits the index as text, not the caption.
    DoEdited(QString::number(FCBox->currentIndex()));
}

// TListViewEditPluginComboBoxObject ------------------------------------------------------------------

void TListViewEditPluginComboBoxObject::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Canvas || !Row)
        return;
    // The value is an object value, and the entry holding it is drawn. Text that does not read
    // looks for an object of -1.
    const int i = Row->Strings().IndexOfObject(ReadInt(Row->Value(), -1));
    if (i >= 0)
        CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top() + 2, Row->Strings().Strings(i));
}

void TListViewEditPluginComboBoxObject::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                                   TListViewRowItem* Row)
{
    if (!Row)
        return;
    const int i = Row->Strings().IndexOfObject(ReadInt(Row->Value(), 0));
    // A value that no entry holds gives a negative index, shown as no choice.
    OpenComboBox(Parent, EditControl, Rect, Row->Strings(), i);
}

void TListViewEditPluginComboBoxObject::ComboChange()
{
    const int i = FCBox->currentIndex();
    // Commits the entry's object value, not its caption.
    if (i >= 0)
        DoEdited(QString::number(FCBox->Objects(i)));
}

// TListViewEditPluginComboBoxColor ---------------------------------------------------------------------

TListViewEditPluginComboBoxColor::TListViewEditPluginComboBoxColor()
{
    static const TColor palette[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                       0xFFFF00, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
                                       0x800000, 0x800080, 0x808000, 0x808080};
    // These sixteen colours become the default entries, each with an empty caption and the colour
    // as its object. Rows without strings get them on first open.
    for (TColor c : palette)
        FStrings.AddObject(QString(), c);

    FCBox = OwnControl(new TListViewEditPluginComboBoxHeight());
    FCBox->hide();
    // Owner drawing shows a swatch with its R/G/B text, both for each entry and for the closed
    // box.
    FCBox->OnDrawItem = [this](QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) {
        DrawComboItem(Canvas, Index, Rect, State);
    };
    // Here the abandon watch is cleared in ComboChange, and only when an entry is chosen.
    connect(FCBox, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FOpening)
            ComboChange();
    });
    FCBox->installEventFilter(this);
    // Filters on both the box and its popup list catch the keys that open the text field.
    FCBox->view()->installEventFilter(this);

    FEdit = OwnControl(new QLineEdit());
    FEdit->hide();
    FEdit->setFrame(true);
    FEdit->setPlaceholderText(QStringLiteral("R,G,B または #RRGGBB"));
    // The field's own Enter and Escape are handled in eventFilter.
    FEdit->installEventFilter(this);
}

TListViewEditPluginComboBoxColor::~TListViewEditPluginComboBoxColor()
{
    // The controls go with the base; nothing of this class may run then.
    if (FCBox) {
        QObject::disconnect(FCBox, nullptr, this, nullptr);
        FCBox->OnDrawItem = nullptr;
        FCBox->removeEventFilter(this);
        FCBox->view()->removeEventFilter(this);
    }
    if (FEdit)
        FEdit->removeEventFilter(this);
}

void TListViewEditPluginComboBoxColor::DrawColorCell(QPainter* Canvas, const QRect& Rect, TColor Colour)
{
    if (!Canvas)
        return;
    // Save and restore keep the caller's pen and brush.
    Canvas->save();
    Canvas->setPen(QPen(Qt::black, 1));
    Canvas->setBrush(ColorToQColor(Colour));
    // The outline covers (left + 2, top + 2) up to but not including
    // (left + 34, top + 17).
    Canvas->drawRect(QRect(Rect.left() + 2, Rect.top() + 2, 31, 14));
    // After conversion to RGB, the low byte is printed as red, then green, then blue, each padded
    // to three digits: 0x0080FF prints "R255 G128 B000".
    const TColor rgb = platform::ColorToRGB(Colour);
    const QString text = QString::asprintf("R%3.3d G%3.3d B%3.3d", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(Qt::black);
    const QPoint at(Rect.left() + 40, Rect.top() + 2);
    // The text starts 40 pixels in, right of the swatch, and is clipped to the cell.
    CanvasTextOut(Canvas, QRect(at, Rect.bottomRight()), at.x(), at.y(), text);
    Canvas->restore();
}

void TListViewEditPluginComboBoxColor::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Row)
        return;
    // A value that does not read draws as colour 0.
    DrawColorCell(Canvas, Rect, ReadInt(Row->Value(), 0));
}

void TListViewEditPluginComboBoxColor::DrawComboItem(QPainter* Canvas, int Index, const QRect& Rect,
                                                     TOwnerDrawState State)
{
    // Index -1, which paintEvent passes when nothing is chosen, draws nothing over the style's
    // frame.
    if (Index < 0 || Index >= FCBox->count())
        return;
    const QPalette& pal = FCBox->palette();
    // The background follows the selection before the swatch and text are drawn.
    Canvas->fillRect(Rect, (State & odSelected) ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    Canvas->setPen((State & odSelected) ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    DrawColorCell(Canvas, Rect, TColor(FCBox->Objects(Index)));
}

void TListViewEditPluginComboBoxColor::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                                  TListViewRowItem* Row)
{
    if (!Row)
        return;
    // A row with no strings is given the default colours in the row itself, so later draws and
    // opens use them too.
    if (Row->Strings().IsEmpty())
        Row->Strings().Assign(FStrings);
    // A value that no entry holds gives a negative index, shown as no choice.
    const int i = Row->Strings().IndexOfObject(ReadInt(Row->Value(), 0));

    EditControl = FCBox;
    // Hides any text field left over from an earlier edit.
    FEdit->hide();
    FCBox->setParent(Parent);
    {
        FOpening = true;
        const QSignalBlocker block(FCBox);
        FCBox->setGeometry(Rect);
        FCBox->SetItemHeight(Rect.height());
        FCBox->SetEntries(Row->Strings());
        FCBox->setCurrentIndex(i);
        FOpening = false;
    }
    WatchComboExit();
    FCBox->show();
    FCBox->raise();
    FCBox->setFocus();
    if (!FCBox->view()->isVisible())
        FCBox->showPopup();
}

void TListViewEditPluginComboBoxColor::WatchComboExit()
{
    // Leaving the box abandons the edit: the watch is cleared, both controls hidden, then the edit
    // cancelled. TextFieldExit installs it again when the field closes.
    WatchExit(FCBox, [this]() {
        WatchExit(FCBox, {});
        HideBoth();
        DoEditCancel();
    });
}

void TListViewEditPluginComboBoxColor::ComboChange()
{
    const int i = FCBox->currentIndex();
    // No choice commits nothing and keeps the watch; a chosen entry commits its colour number as
    // decimal text.
    if (i < 0)
        return;
    WatchExit(FCBox, {});
    DoEdited(QString::number(FCBox->Objects(i)));
}

void TListViewEditPluginComboBoxColor::HideBoth()
{
    // The field's watch is cleared first, so hiding it abandons nothing.
    WatchExit(FEdit, {});
    FEdit->hide();
    FCBox->hide();
}

void TListViewEditPluginComboBoxColor::OpenTextField(const QString& FirstChar)
{
    // Moving the focus into the field abandons nothing.
    WatchExit(FCBox, {});
    FCBox->hidePopup();
    // The field takes the box's place and size on the same parent and is drawn above it.
    FEdit->setParent(FCBox->parentWidget());
    FEdit->setGeometry(FCBox->geometry());
    FEdit->clear();
    FEdit->selectAll();
    FEdit->show();
    FEdit->raise();
    FEdit->setFocus();
    // A typed "2" leaves the field holding "2" with the cursor after it, so typing goes on from
    // there.
    if (!FirstChar.isEmpty()) {
        FEdit->setText(FirstChar);
        FEdit->setCursorPosition(int(FEdit->text().size()));
    }
    WatchExit(FEdit, [this]() { TextFieldExit(); });
}

void TListViewEditPluginComboBoxColor::TextFieldExit()
{
    // Leaving the field commits nothing and goes back to the box, with the box's abandon watch
    // restored.
    WatchExit(FEdit, {});
    FEdit->hide();
    WatchComboExit();
    FCBox->show();
    FCBox->setFocus();
}

bool TListViewEditPluginComboBoxColor::eventFilter(QObject* Watched, QEvent* Event)
{
    const bool onBox = Watched == FCBox || Watched == FCBox->view();
    if (onBox && Event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(Event);
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            break; // left to the drop-down
        // Any other key, modifiers and keys without text included, opens the field. Only one
        // printable character with a code from 32 to 255 is carried into it.
        default: {
            // The key's character (through the keyboard layout) starts the
            // typed colour; keys without one open an empty field.
            const QString text = e->text();
            QString first;
            if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 255 && text[0].isPrint())
                first = text;
            OpenTextField(first);
            // The key is consumed, so the drop-down does not also act on it.
            return true;
        }
        }
    } else if (Watched == FCBox && Event->type() == QEvent::Hide && FEdit->isVisible()) {
        // Whoever hides the drop-down ends the edit: the field goes with it.
        WatchExit(FEdit, {});
        FEdit->hide();
    } else if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (IsEnterKey(key)) {
            // Both watches are cleared before the hide. Text that ParseColorText rejects abandons
            // the edit instead of committing.
            WatchExit(FEdit, {});
            WatchExit(FCBox, {});
            TColor colour = 0;
            if (ParseColorText(FEdit->text(), colour))
                DoEdited(QString::number(colour));
            else
                DoEditCancel();
            HideBoth();
            return true;
        }
        if (key == Qt::Key_Escape) {
            WatchExit(FEdit, {});
            WatchExit(FCBox, {});
            // Escape in the field abandons the whole edit, not just the field.
            DoEditCancel();
            HideBoth();
            return true;
        }
    }
    return TListViewEditPlugin::eventFilter(Watched, Event);
}
