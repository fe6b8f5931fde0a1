#include "controls/RowPressSelect.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {

class TRowPressSelector : public QObject
{
public:
    explicit TRowPressSelector(QAbstractItemView* View) : QObject(View), FView(View) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FView->viewport() || Event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* mouse = static_cast<const QMouseEvent*>(Event);
        const Qt::KeyboardModifiers extend = Qt::ControlModifier | Qt::ShiftModifier;
        if (mouse->button() != Qt::LeftButton || (mouse->modifiers() & extend))
            return false;
        QItemSelectionModel* selection = FView->selectionModel();
        const QModelIndex index = FView->indexAt(mouse->position().toPoint());
        if (selection && index.isValid() && !selection->isRowSelected(index.row(), index.parent()))
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return false;
    }

private:
    QAbstractItemView* FView;
};

} // namespace

void SelectRowOnPress(QAbstractItemView* View)
{
    // Filters installed last see events first.
    View->viewport()->installEventFilter(new TRowPressSelector(View));
}
