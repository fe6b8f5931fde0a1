#pragma once
// The caption tool bars of the dialogue pages: buttons of one size with
// their captions, appended in order.
#include "controls/ToolBar.h"

#include <functional>

// A bar of ButtonWidth x ButtonHeight buttons showing their captions, as high
// as its buttons.
TToolBar* MakeSerifToolBar(QWidget* Owner, int ButtonWidth, int ButtonHeight);
// Appends a button that runs Click.
TToolButton* AddSerifToolButton(TToolBar* Bar, const QString& Caption, const QString& Hint,
                                std::function<void()> Click);
TToolButton* AddSerifToolSeparator(TToolBar* Bar);
