/*
 * Gives Qt menus entries that carry a tag and a click callback. Each TMenuItem passes Qt's
 * triggered signal to its OnClick through a guard. The menu passes aboutToShow to OnPopup, where
 * the owner calls Clear and then adds fresh entries, so the menu is rebuilt each time it opens.
 */
#include "controls/PopupMenuBuilder.h"

#include "platform/DebugOutput.h"

TMenuItem::TMenuItem(QObject* AOwner) : QAction(AOwner)
{
    connect(this, &QAction::triggered, this, [this] { DoClick(); });
}

void TMenuItem::DoClick()
{
    // Runs from Qt's triggered signal: nothing the handler throws may go
    // further.
    if (const auto handler = OnClick)
        platform::Guarded("menu item click", [&] { handler(this); });
}

TPopupMenuBuilder::TPopupMenuBuilder(QWidget* AOwner) : QMenu(AOwner)
{
    connect(this, &QMenu::aboutToShow, this, [this] { DoPopup(); });
}

TMenuItem* TPopupMenuBuilder::AddMenuItem(const QString& Caption, qint64 Tag, TNotifyEvent OnClick, bool Enabled)
{
    // The entry is parented to the menu, so Qt frees it with the menu even if Clear is never
    // called.
    auto* item = new TMenuItem(this);
    item->setText(Caption);
    item->SetTag(Tag);
    item->OnClick = std::move(OnClick);
    item->setEnabled(Enabled);
    addAction(item);
    return item;
}

TMenuItem* TPopupMenuBuilder::AddSeparatorItem()
{
    TMenuItem* item = AddMenuItem(QString(), 0, nullptr, true);
    item->setSeparator(true);
    return item;
}

void TPopupMenuBuilder::Clear()
{
    // An entry's click may rebuild the menu: entries go away once that click
    // has been handled.
    const QList<QAction*> items = actions();
    for (QAction* a : items) {
        removeAction(a);
        // Actions owned by some other object are only detached from the menu, never freed.
        if (a->parent() == this)
            a->deleteLater();
    }
}

TMenuItem* TPopupMenuBuilder::Items(int Index) const
{
    const QList<QAction*> items = actions();
    // Gives nullptr for an index out of range, or for an action that is not a TMenuItem.
    return Index >= 0 && Index < items.size() ? qobject_cast<TMenuItem*>(items[Index]) : nullptr;
}

void TPopupMenuBuilder::DoPopup()
{
    if (OnPopup)
        OnPopup(this);
}
