#pragma once
// TFaceElementEditPanel: the scrolling rows of the face editor. Each element
// of the character gets one row: its caption on the left and a drop-down
// list of its parts, headed by "(なし)". A choice stores the element/part
// pair in the face being edited at once and raises OnChange.
#include "character/ListViewFaceParts.h"
#include "character/PSDElementList.h"
#include "controls/ListViewEx.h"

#include <QFrame>
#include <QList>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;

// The first entry of every row: no part chosen.
inline const QString FaceNoPartCaption = QStringLiteral("(なし)");

class TFaceElementEditPanel : public QFrame
{
    Q_OBJECT
public:
    // One element's row, as high as its drop-down list.
    class TRowPanel : public QFrame
    {
    public:
        // Row Index of Owner for Element: the caption and the part captions,
        // shown without the layer names' marker characters; each entry of
        // the list holds its part's caption as the face stores it.
        TRowPanel(TFaceElementEditPanel* Owner, QWidget* Parent, const TPSDElementItem* Element, int Index);

        // The element's caption, as the face's pairs name it.
        QString FElement;
        QLabel* FLabelPanel;
        QComboBox* FComboBox;
    };

    // Width of the caption column of every row.
    static constexpr int LabelWidth = 120;

    explicit TFaceElementEditPanel(QWidget* AOwner = nullptr);
    ~TFaceElementEditPanel() override;

    // The panel's own copy of the elements.
    TPSDElementList* Elements() const { return FElements.get(); }
    // The pairs of the face being edited (not owned).
    TListViewFaceParts* Faces() const { return FFaces; }
    void SetFaces(TListViewFaceParts* Value) { FFaces = Value; }
    // Rebuilds the rows and shows the face's choice in each.
    void ShowFaces();

    int RowCount() const { return int(FRowList.size()); }
    TRowPanel* Rows(int Index) const { return FRowList.at(Index); }
    QScrollArea* ScrollBox() const { return FScrollBox; }

    // Raised after each change of a pair.
    TNotifyEvent OnChange;

protected:
    // Frees the rows and adds one per element, stacked from the top.
    void BuildRows();
    void AddRow(const TPSDElementItem* Element);
    // Stacks the rows from the top at the scroll box's client width.
    void LayoutRows();
    // Each row shows the part the face chooses for its element, "(なし)"
    // when it chooses none or one the row does not list.
    void SelectRowParts();
    // A row's drop-down list changed: the pair of its element takes the
    // chosen part (appended when the face has none), then OnChange.
    void RowComboChange(QObject* Sender);
    virtual void DoChange();

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::unique_ptr<TPSDElementList> FElements;
    TListViewFaceParts* FFaces = nullptr;
    QScrollArea* FScrollBox;
    QWidget* FRowHost;
    QList<TRowPanel*> FRowList;
};
