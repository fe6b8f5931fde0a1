#include "controls/RowPressSelect.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

class TRowPressSelector : public QObject
{
public:
    explicit TRowPressSelector(QAbstractItemView* View) : QObject(View), FView(View) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FView->viewport())
            return false;
        if (Event->type() == QEvent::MouseButtonRelease) {
            ReleaseAfterSelect();
            return false;
        }
        if (Event->type() != QEvent::MouseButtonPress)
            return false;
        FSelectedByPress = false;
        const auto* mouse = static_cast<const QMouseEvent*>(Event);
        const Qt::KeyboardModifiers extend = Qt::ControlModifier | Qt::ShiftModifier;
        if (mouse->button() != Qt::LeftButton || (mouse->modifiers() & extend))
            return false;
        QItemSelectionModel* selection = FView->selectionModel();
        const QModelIndex index = FView->indexAt(mouse->position().toPoint());
        if (selection && index.isValid() && !selection->isRowSelected(index.row(), index.parent())) {
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            FSelectedByPress = true;
        }
        return false;
    }

private:
    // The view takes a press on a row it finds selected for the first half
    // of a slow click, which renames the row once the double-click time has
    // passed. A row selected by this very press was not selected before:
    // for its release the view is kept from arming that rename.
    void ReleaseAfterSelect()
    {
        if (!FSelectedByPress)
            return;
        FSelectedByPress = false;
        const QAbstractItemView::EditTriggers triggers = FView->editTriggers();
        if (!(triggers & QAbstractItemView::SelectedClicked))
            return;
        FView->setEditTriggers(triggers & ~QAbstractItemView::SelectedClicked);
        // Given back once the view has handled the release.
        QTimer::singleShot(0, FView, [View = QPointer<QAbstractItemView>(FView), triggers] {
            if (View && View->editTriggers() == (triggers & ~QAbstractItemView::SelectedClicked))
                View->setEditTriggers(triggers);
        });
    }

    QAbstractItemView* FView;
    bool FSelectedByPress = false;
};

} // namespace

void SelectRowOnPress(QAbstractItemView* View)
{
    // Filters installed last see events first.
    View->viewport()->installEventFilter(new TRowPressSelector(View));
}
