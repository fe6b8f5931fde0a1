/*
 * Builds the caption tool bars of the dialogue pages: MakeSerifToolBar sets one size for every
 * button, and the Add functions append to the bar in call order.
 */
#include "dialogue/SerifToolBar.h"

TToolBar* MakeSerifToolBar(QWidget* Owner, int ButtonWidth, int ButtonHeight)
{
    auto* bar = new TToolBar(Owner);
    bar->SetButtonWidth(ButtonWidth);
    bar->SetButtonHeight(ButtonHeight);
    bar->SetShowCaptions(true);
    bar->SetAutoSize(true);
    return bar;
}

TToolButton* AddSerifToolButton(TToolBar* Bar, const QString& Caption, const QString& Hint,
                                std::function<void()> Click)
{
    return Bar->AddButton(Caption, Hint, std::move(Click));
}

TToolButton* AddSerifToolSeparator(TToolBar* Bar)
{
    return Bar->AddSeparator(8);
}
