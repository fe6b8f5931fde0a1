#pragma once
// The line at the bottom of a tool window that marks, while the window owes
// a save, what it could not save (controls/OwedSaves.h); hidden while
// nothing is owed.
class QLabel;
class QWidget;

// Makes the line (object name "LabelStatus") as a child of Window and gives
// it the window's owed-save mark. The caller lays it out and, before the
// window's widgets go, lets the mark go: SetOwedSaveMark(Window, nullptr), or
// EndOwedSaves(Window), which lets it go with what the window owes.
QLabel* NewOwedSaveMarkLine(QWidget* Window);
