#pragma once
// The settings under the sync page's line list: the first text style of the
// telop document above its first row setting, each in a property grid.
#include "controls/ConfigPanel.h"

#include <QFrame>
#include <QSplitter>

class TMusicLyricTelop;

class TFrameMusicLyricTelopConfig : public QFrame
{
    Q_OBJECT
public:
    // The name cells of both grids.
    static constexpr platform::TColor NameColor = 0xF0CAA6;

    explicit TFrameMusicLyricTelopConfig(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopConfig() override;

    // Shows the document's first style and first row setting (not owned). A
    // document without a style or without a row setting gets a default one
    // first, and a style without a font name takes this frame's font face.
    // Null shows nothing.
    void ShowConfig(TMusicLyricTelop* LyricTelop);

    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }

    QSplitter* Splitter1;
    QWidget* PanelStyle;
    QWidget* PanelRow;
    TConfigPanel* FPaneConfigStyle;
    TConfigPanel* FPaneConfigRow;

    // A value of either grid was changed (after a style change every line
    // is marked to be drawn anew).
    TNotifyEvent OnConfigChange;

protected:
    virtual void DoConfigChange();

private:
    void StyleChange();
    void BuildRows();

    TMusicLyricTelop* FLyricTelop = nullptr;
};
