#pragma once
// Selecting the pressed row before a file drag asks what to carry. A drag
// source asks for its files when the button goes down, before the view
// itself handles the press; without this, a press on a row that is not
// selected would hand over the row selected before.
class QAbstractItemView;

// From now on every plain left-button press on a row of View that is not
// selected makes it the selected and current row before anything else sees
// the press. Presses with Ctrl or Shift are left to the view, which extends
// its selection with them; a press on a selected row keeps the selection,
// so that several selected rows can be dragged together. A click that
// selected its row is not a click on a selected row: it starts no rename.
void SelectRowOnPress(QAbstractItemView* View);
