#include "dialogue/SerifToolBar.h"

namespace {

// A left position beyond every button: the new button goes to the end.
constexpr int kAppend = 1 << 24;

} // namespace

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
    auto* button = new TToolButton(Bar);
    button->SetCaption(Caption);
    button->SetHint(Hint);
    button->SetShowHint(!Hint.isEmpty());
    button->OnClick = [Click = std::move(Click)](QObject*) { Click(); };
    button->SetToolBar(Bar, kAppend);
    return button;
}

TToolButton* AddSerifToolSeparator(TToolBar* Bar)
{
    auto* separator = new TToolButton(Bar);
    separator->SetStyle(TToolButtonStyle::tbsSeparator);
    separator->SetWidth(8);
    separator->SetToolBar(Bar, kAppend);
    return separator;
}
