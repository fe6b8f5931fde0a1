#pragma once
// Layouts that put their children edge to edge, the way docked controls sit
// in their panels: no margin around the children and, where asked, no gap
// between them. Each answers the layout it was given, so that it wraps a
// `new` in one expression.
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

// Layout without margins; the gap between its children stays as it is.
template <class TLayout>
TLayout* NoMargins(TLayout* Layout)
{
    Layout->setContentsMargins(0, 0, 0, 0);
    return Layout;
}

// Layout without margins and without gaps between its children.
template <class TLayout>
TLayout* EdgeToEdge(TLayout* Layout)
{
    NoMargins(Layout)->setSpacing(0);
    return Layout;
}

// A new layout of Parent (children stacked from the top unless TLayout says
// otherwise) that its children fill edge to edge.
template <class TLayout = QVBoxLayout>
TLayout* FillLayout(QWidget* Parent)
{
    return EdgeToEdge(new TLayout(Parent));
}
