#pragma once
// TPopupMenuBuilder: a popup menu whose entries are made in code each time
// it opens: the owner's OnPopup handler calls Clear and then AddMenuItem for
// every entry, so the menu always offers the current choices.
#include "controls/ListViewEx.h"

#include <QAction>
#include <QMenu>

// One entry of a popup menu: caption, tag and click handler.
class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject* AOwner = nullptr);

    qint64 Tag() const { return FTag; }
    void SetTag(qint64 Value) { FTag = Value; }
    // Fired with the item as Sender when the entry is chosen.
    TNotifyEvent OnClick;

protected:
    virtual void DoClick();

private:
    qint64 FTag = 0;
};

class TPopupMenuBuilder : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupMenuBuilder(QWidget* AOwner = nullptr);

    // Appends an entry owned by the menu and returns it. A disabled entry is
    // greyed; its click handler stays bound.
    TMenuItem* AddMenuItem(const QString& Caption, qint64 Tag, TNotifyEvent OnClick, bool Enabled);
    // Appends a separator line owned by the menu and returns it. It carries
    // no caption: a separator with text is drawn as a labelled item.
    TMenuItem* AddSeparatorItem();
    // Removes and frees every entry.
    void Clear();
    int Count() const { return int(actions().size()); }
    TMenuItem* Items(int Index) const;

    // Fired right before the menu opens.
    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup();
};
