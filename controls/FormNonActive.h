#pragma once
// A borderless stay-on-top window that does not take the keyboard focus from
// the window it serves (used for pop-up sub-menus).
#include <QWidget>

class TFormNonActive : public QWidget
{
    Q_OBJECT
public:
    explicit TFormNonActive(QWidget* parent = nullptr);

    // The width of the frame left free around the window's content.
    static constexpr int BorderWidth = 2;
};
