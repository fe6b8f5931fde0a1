#pragma once
// The layout the music pages put into their panels: children stacked from
// the top, edge to edge, without margins or gaps, as docked controls sit.
#include <QVBoxLayout>
#include <QWidget>

inline QVBoxLayout* MusicFillLayout(QWidget* Parent)
{
    auto* layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
