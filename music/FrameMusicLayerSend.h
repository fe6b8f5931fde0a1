#pragma once
// The send sub-page the piano-roll and lyric-telop pages share: a list of
// target layers and a send button. Sending creates the page's object in the
// host at its cursor on the chosen layer; dragging from the layer list
// offers the same object saved as the alias file. The pages differ only in
// the object they build.
#include "controls/ListBox.h"
#include "controls/DragAgent.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>

class TGuideText;

// Hands over the object the alias builder holds. Send: creates it in the
// host on Layer (-1: the host's choice) from the frame after the cursor to
// that same frame, and answers empty. Otherwise saves the alias file and
// answers its full name.
QString HandOverMusicAlias(int Layer, bool Send);

class TFrameMusicLayerSend : public QFrame
{
    Q_OBJECT
public:
    static constexpr int LayerCount = 100;

    ~TFrameMusicLayerSend() override;

    // Sends the object to the selected layer (entry n is layer n - 1; -1
    // without a selection).
    void Button1Click();

    TDragShellFile* Drag() const { return FDrag; }

    QLabel* Panel1;
    TListBox* LBoxLayer;
    QPushButton* Button1;
    // The grey line below the button that says how the object is placed:
    // in the plug-in by the send button, in the desktop program (where the
    // button is greyed) by the drag from the layer list.
    TGuideText* Guide;

protected:
    // Name: what a failure in the send button's handler is reported as;
    // GuideLead: what the page's guide says before how the object is placed.
    TFrameMusicLayerSend(QWidget* AOwner, const char* Name, const QString& GuideLead);
    // Lists "レイヤー 1" to "レイヤー 100".
    void ShowLayers();
    // Builds the page's object and hands it over (HandOverMusicAlias);
    // nothing, and an empty answer, while the page has nothing to send.
    virtual QString BuildAlias(int Layer, bool Send) = 0;
    // The drag's file request: the object saved as the alias file.
    void DragRequest(QStringList& FileNames);

private:
    TDragShellFile* FDrag;
};
