#pragma once
// TListViewEditPluginPending: holds the place of an editor class that this
// build does not have yet, so that the registered editors keep their ids. It
// paints the raw value and opens nothing.
#include "controls/ListViewEditPlugin.h"

class TListViewEditPluginPending : public TListViewEditPlugin
{
    Q_OBJECT
public:
    void OpenEditor(QWidget*, QWidget*&, const QRect&, TListViewRowItem*) override {}
};
