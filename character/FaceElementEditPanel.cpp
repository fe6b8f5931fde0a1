/*
 * Builds the face editor's rows, one per element in the panel's own element list. Each row is a
 * caption label and a drop-down of the element's parts, stacked by hand inside a host widget of
 * the scroll area. ShowFaces rebuilds the rows and then selects in each the part that the face
 * pairs name. A user's pick reaches RowComboChange, which finds the row from the index stored on
 * the drop-down, writes the element/part pair into the face list and raises OnChange. The face
 * list is set from outside and may be null: rows then show "(なし)" and picks are ignored.
 */
#include "character/FaceElementEditPanel.h"

#include "character/SwitchedOnLayerNames.h"
#include "controls/FillLayout.h"
#include "platform/DebugOutput.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The property that carries a drop-down list's row position.
constexpr char RowTag[] = "Tag";

// A caption as the user reads it: each step of its path without the marker
// characters that the layer names carry for the program ("*" for a part to
// switch to, "!" for a group), unless nothing would be left.
QString ShownCaption(const QString& Caption)
{
    QStringList steps = Caption.split(u'/');
    for (QString& step : steps)
        step = StripLayerMarks(step);
    const QString shown = steps.join(u'/');
    // A caption whose stripped form is nothing but slashes falls back to the raw caption, so no
    // label or entry is left blank.
    return std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c != u'/'; }) ? shown : Caption;
}

} // namespace

TFaceElementEditPanel::TRowPanel::TRowPanel(TFaceElementEditPanel* Owner, QWidget* Parent,
                                            const TPSDElementItem* Element, int Index)
    : QFrame(Parent)
{
    setFrameShape(QFrame::NoFrame);
    auto* layout = FillLayout<QHBoxLayout>(this);
    FElement = Element->Caption();
    FLabelPanel = new QLabel(ShownCaption(FElement), this);
    FLabelPanel->setFixedWidth(LabelWidth);
    FLabelPanel->setAlignment(Qt::AlignCenter);
    layout->addWidget(FLabelPanel);
    FComboBox = new QComboBox(this);
    FComboBox->setEditable(false);
    // Entry 0 carries no data; each part entry carries the raw part caption, which SelectRowParts
    // matches and RowComboChange stores.
    FComboBox->addItem(FaceNoPartCaption);
    for (const TPSDElementPart* part : *Element->Parts())
        FComboBox->addItem(ShownCaption(part->Caption()), part->Caption());
    // The row's position is kept on the drop-down so that RowComboChange can find the row from the
    // sender alone.
    FComboBox->setProperty(RowTag, Index);
    // Only a user's choice counts as a change, never the row being filled.
    QObject::connect(FComboBox, &QComboBox::activated, Owner,
                     [Owner, Combo = FComboBox](int) { Owner->RowComboChange(Combo); });
    layout->addWidget(FComboBox, 1);
    // A fixed height lets LayoutRows stack the rows by their heights.
    setFixedHeight(FComboBox->sizeHint().height());
}

TFaceElementEditPanel::TFaceElementEditPanel(QWidget* AOwner)
    : QFrame(AOwner), FElements(std::make_unique<TPSDElementList>())
{
    setFrameShape(QFrame::NoFrame);
    auto* layout = NoMargins(new QVBoxLayout(this));
    FScrollBox = new QScrollArea(this);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->verticalScrollBar()->setTracking(true);
    // The host is sized by LayoutRows, not by the scroll area.
    FScrollBox->setWidgetResizable(false);
    FRowHost = new QWidget;
    FScrollBox->setWidget(FRowHost);
    // The rows follow the client width, which changes after the panel's own
    // resize has been handled.
    FScrollBox->viewport()->installEventFilter(this);
    layout->addWidget(FScrollBox);
}

TFaceElementEditPanel::~TFaceElementEditPanel()
{
    // Cleared so that nothing is raised to the owner while the panel and its rows are torn down.
    OnChange = nullptr;
}

void TFaceElementEditPanel::ShowFaces()
{
    BuildRows();
    SelectRowParts();
}

void TFaceElementEditPanel::BuildRows()
{
    hide();
    // The rows are deleted, not only dropped from the list, because AddRow made them as children
    // of FRowHost.
    qDeleteAll(FRowList);
    FRowList.clear();
    for (const TPSDElementItem* element : *FElements)
        AddRow(element);
    LayoutRows();
    show();
}

void TFaceElementEditPanel::AddRow(const TPSDElementItem* Element)
{
    // The list size before the append equals the new row's position, which becomes its stored
    // index.
    auto* row = new TRowPanel(this, FRowHost, Element, int(FRowList.size()));
    FRowList.append(row);
    row->show();
}

void TFaceElementEditPanel::LayoutRows()
{
    const int width = FScrollBox->viewport()->width();
    int top = 0;
    for (TRowPanel* row : std::as_const(FRowList)) {
        row->setGeometry(0, top, width, row->height());
        top += row->height();
    }
    // The host's height is the sum of the row heights, so three rows 24 high give 72, and the
    // scroll range follows it.
    FRowHost->resize(width, top);
}

void TFaceElementEditPanel::SelectRowParts()
{
    for (TRowPanel* row : std::as_const(FRowList)) {
        int choice = 0;
        const int pair = FFaces ? FFaces->IndexOfElement(row->FElement) : -1;
        if (pair >= 0) {
            const QString part = FFaces->Items(pair)->FPart;
            // A part of only blanks counts as none.
            if (!part.trimmed().isEmpty())
                choice = std::max(0, row->FComboBox->findData(part, Qt::UserRole, Qt::MatchFixedString));
        }
        row->FComboBox->setCurrentIndex(choice);
    }
}

void TFaceElementEditPanel::RowComboChange(QObject* Sender)
{
    platform::Guarded("TFaceElementEditPanel.RowComboChange", [&] {
        auto* combo = qobject_cast<QComboBox*>(Sender);
        if (!combo || !FFaces)
            return;
        const int index = combo->property(RowTag).toInt();
        // An index outside the current rows is ignored.
        if (index < 0 || index >= FRowList.size())
            return;
        const QString element = FRowList[index]->FElement;
        // Choosing "(なし)" stores an empty part; the pair is kept, not removed.
        const QString part = combo->currentIndex() > 0 ? combo->currentData().toString() : QString();
        const int pair = FFaces->IndexOfElement(element);
        // An element the face has no pair for gets a new pair appended.
        if (pair < 0) {
            TListViewFacePart* added = FFaces->AddNew();
            added->FElement = element;
            added->FPart = part;
        } else {
            FFaces->Items(pair)->FPart = part;
        }
        DoChange();
    });
}

void TFaceElementEditPanel::DoChange()
{
    if (OnChange)
        OnChange(this);
}

bool TFaceElementEditPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FScrollBox->viewport() && Event->type() == QEvent::Resize)
        LayoutRows();
    // The base result lets the resize event go on to the viewport.
    return QFrame::eventFilter(Watched, Event);
}
