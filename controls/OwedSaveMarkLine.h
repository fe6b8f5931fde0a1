#pragma once
// The line at the bottom of a tool window that marks, while the window owes
// a save, what it could not save (controls/OwedSaves.h); hidden while
// nothing is owed.
class QLabel;
class QWidget;

// Makes the line (object name "LabelStatus") as a child of Window and gives
// it the window's owed-save mark; the caller lays it out. The mark goes with
// the window's end, and never reaches a line that is gone.
QLabel* NewOwedSaveMarkLine(QWidget* Window);
