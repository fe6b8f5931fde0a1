#pragma once
// TToolBarPanelManager: turns the buttons of a tool bar into page tabs.
// Button i shows panel i and hides the others, and stays down while its page
// is shown. Neither the tool bar nor the panels belong to the manager.
#include "controls/ToolBar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

using TToolBarPanelChangeEvent = std::function<void(QObject* Sender, qint32 Index)>;

class TToolBarPanelManager : public QObject
{
    Q_OBJECT
public:
    TToolBarPanelManager();
    ~TToolBarPanelManager() override;

    // Binds AToolBar once: its buttons become check buttons that switch the
    // pages. Later calls do nothing; nil leaves the manager unattached.
    void Attach(TToolBar* AToolBar);
    // Appends a page (hidden until it is activated); nil is ignored.
    void AddPanel(QWidget* Panel);
    // Shows page Index and downs its button; an index outside the pages
    // changes nothing.
    void Activate(qint32 Index);
    // Forgets the pages (they keep their visibility); no page is active.
    void Clear();

    qint32 ActiveIndex() const { return FActiveIndex; }
    void SetActiveIndex(qint32 Value) { Activate(Value); }
    bool Attached() const { return FAttached; }
    int PanelCount() const { return int(FPanels.size()); }
    TToolBar* ToolBar() const { return FToolBar; }

    TToolBarPanelChangeEvent OnChange;

protected:
    virtual void DoChange(qint32 Index);
    // A button of the bound tool bar was clicked.
    virtual void ButtonClick(QObject* Sender);

private:
    void SyncButtons();

    QPointer<TToolBar> FToolBar;
    QList<QPointer<QWidget>> FPanels;
    qint32 FActiveIndex = -1;
    bool FAttached = false;
    // The buttons whose click this manager bound, unbound again when the
    // manager goes before its tool bar.
    QList<QPointer<TToolButton>> FBoundButtons;
};
