#pragma once
// TFrameCharaPSDAnimePatternList: the pattern of one animation, a list of
// part numbers, shown as rows of element and part names, with buttons to
// copy, delete and move the selected step. A number that names no part of
// the character gets no row; each row remembers the position in the pattern
// of the number it shows, so the buttons always act on that number. Every
// change is reported through OnChange.
#include "character/PSDElementList.h"
#include "controls/ImageList.h"
#include "controls/ListViewEx.h"
#include "controls/ShortcutAction.h"
#include "controls/ToolBar.h"

#include <QFrame>
#include <QList>

class TFrameCharaPSDAnimePatternList : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDAnimePatternList(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDAnimePatternList() override;

    // Shows Patterns (not owned; nil shows no rows), naming the parts from
    // Elements (not owned).
    void ShowList(QList<qint32>* Patterns, TPSDElementList* Elements);

    // The selected row, -1 when none.
    int ItemIndex() const { return FListView->ItemIndex(); }
    void SetItemIndex(int Value);
    // The position in the pattern of the number row Index shows; -1 outside
    // the rows.
    int RowPosition(int Index) const;

    // Insert a copy of the selected step directly below it.
    void tbCopyClick();
    // Remove the selected step (no question is asked).
    void tbDeleteClick();
    // Exchange the selected step with the one above or below it.
    void tbUpClick();
    void tbDownClick();

    TNotifyEvent OnChange;

    // Designed parts.
    TToolBar* ToolBar1;
    TImageList* ImageList1;
    TToolButton* tbCopy;
    TToolButton* tbDelete;
    TToolButton* tbUp;
    TToolButton* tbDown;
    TListViewEx* FListView;

protected:
    virtual void DoChange();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Exchanges rows I and J and the numbers they show, then selects J.
    void ExchangeRows(int I, int J);

    QList<qint32>* FPatterns = nullptr;
    TPSDElementList* FElements = nullptr;
    // Per row, the position in the pattern of the number it shows.
    QList<int> FRowPos;
    TShortcutAction FShortcuts;
};
