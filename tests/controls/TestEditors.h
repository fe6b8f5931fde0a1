/*
 * Each editor plugs into a list view through OpenEditor. The line editor reuses one QLineEdit for
 * every cell, moving it onto the given parent and rectangle and loading the row's value, then
 * reports back through DoEdited or DoEditCancel.
 */
#pragma once
// Small cell editors for the tests: a line edit that commits on Return and
// abandons on Escape or when the focus leaves it, and one that opens nothing.
#include "controls/ListViewEditPlugin.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

class TTestLineEditor : public TListViewEditPlugin
{
    Q_OBJECT
public:
    TTestLineEditor()
    {
        // OwnControl takes the line edit; the editor filters its keys itself.
        FEdit = OwnControl(new QLineEdit());
        FEdit->setObjectName(QStringLiteral("TestLineEditor"));
        FEdit->installEventFilter(this);
    }

    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override
    {
        EditControl = FEdit;
        FEdit->hide();
        FEdit->setParent(Parent);
        FEdit->setGeometry(Rect);
        FEdit->setText(Row->Value());
        FEdit->selectAll();
        FEdit->show();
        FEdit->setFocus();
        // Leaving the box hides it and cancels, as Escape does.
        WatchExit(FEdit, [this]() {
            FEdit->hide();
            DoEditCancel();
        });
    }

    QLineEdit* Edit() const { return FEdit; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == FEdit && e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Return commits the text through DoEdited, then hides; returning true keeps the key
            // from the line edit.
            if (key == Qt::Key_Return) {
                DoEdited(FEdit->text());
                FEdit->hide();
                return true;
            }
            if (key == Qt::Key_Escape) {
                FEdit->hide();
                DoEditCancel();
                return true;
            }
        }
        return TListViewEditPlugin::eventFilter(o, e);
    }

private:
    QLineEdit* FEdit;
};

class TTestNothingEditor : public TListViewEditPlugin
{
    Q_OBJECT
public:
    // Leaves EditControl untouched, so no control appears over the cell.
    void OpenEditor(QWidget*, QWidget*&, const QRect&, TListViewRowItem*) override {}
};
