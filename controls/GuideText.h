#pragma once
// TGuideText: one grey line of guidance over a pane that has nothing to show
// yet ("drop a file here ..."). It lies over the pane (for a scroll area,
// over its viewport), takes no mouse input, follows the pane's size, and
// paints its text, centred and wrapped, only while the pane's own test says
// it is empty.
#include <QString>
#include <QWidget>

#include <functional>

class TGuideText : public QWidget
{
    Q_OBJECT
public:
    // Puts Text over Pane (a scroll area's viewport when Pane is one),
    // painted while Empty answers true; no Empty means always.
    TGuideText(QWidget* Pane, const QString& Text, std::function<bool()> Empty = {});

    const QString& Text() const { return FText; }
    // True when the text is painted now: the guide is shown and the pane is
    // empty.
    bool IsShowing() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString FText;
    std::function<bool()> FEmpty;
};
