#pragma once
// The piano-roll page of the music tool. It binds the open project to a
// piano-roll document kept in "PianoRoll.Ini" in the project's folder (made
// from the song the first time, read from the file ever after), plays the
// document in the preview window, offers its vertical settings in a grid,
// and hands the piano roll to the host as one object: a virtual base input
// plus the piano-roll filter, sent at the host's cursor or dragged out as an
// alias file.
#include "controls/ConfigPanel.h"
#include "controls/ListBox.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "music/FormMusicPreview.h"
#include "music/FrameMusicLayerSend.h"
#include "music/MusicProject.h"
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollRender.h"
#include "persistence/DragAgent.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

class TAliasManagerInputBase;
class TSongData;

using TPianoRollConfigChange = std::function<void(QObject* Sender)>;

// The vertical settings: one grid of twelve text rows.
class TFrameMusicPianoRollConfigV : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicPianoRollConfigV(QWidget* AOwner = nullptr);
    ~TFrameMusicPianoRollConfigV() override;

    // Shows Config (not owned) in the grid's rows.
    void ShowConfig(TMusicPianoRollConfig* Config);

    TMusicPianoRollConfig* Config() const { return FConfig; }

    TConfigPanel* FPanelConfig;
    TPianoRollConfigChange OnConfigChange;

protected:
    // Reports a changed setting (with this frame as sender).
    virtual void DoConfigChange();

private:
    TMusicPianoRollConfig* FConfig = nullptr;
};

// The settings sub-page: the style choice above the settings of the style.
class TFrameMusicPianoRollConfig : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicPianoRollConfig(QWidget* AOwner = nullptr);
    ~TFrameMusicPianoRollConfig() override;

    // Remembers PianoRoll (not owned); with the vertical style its
    // configuration is shown in PanelV.
    void ShowConfig(TMusicPianoRoll* PianoRoll);

    TMusicPianoRoll* PianoRoll() const { return FPianoRoll; }

    QWidget* PanelMenu;
    QLabel* LabelStyle;
    QComboBox* cBoxStyle;
    QWidget* PanelV;
    TFrameMusicPianoRollConfigV* FFrameV;
    TPianoRollConfigChange OnConfigChange;

protected:
    virtual void DoConfigChange();

private:
    TMusicPianoRoll* FPianoRoll = nullptr;
};

// The send sub-page: the target layer and the send button; dragging from
// the layer list hands over the object as an alias file.
class TFrameMusicPianoRollSend : public TFrameMusicLayerSend
{
    Q_OBJECT
public:
    explicit TFrameMusicPianoRollSend(QWidget* AOwner = nullptr);

    // Lists "レイヤー 1" to "レイヤー 100" and remembers PianoRoll (not
    // owned).
    void ShowSend(TMusicPianoRoll* PianoRoll);

    TMusicPianoRoll* PianoRoll() const { return FPianoRoll; }

protected:
    QString BuildAlias(int Layer, bool Send) override;

private:
    TMusicPianoRoll* FPianoRoll = nullptr;
};

class TFrameMusicPianoRoll : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicPianoRoll(QWidget* AOwner = nullptr);
    // Frees the panel manager, the preview window, the send sub-page, the
    // renderer and the document, in this order.
    ~TFrameMusicPianoRoll() override;

    // Shows Project: its "PianoRoll.Ini" below ProjectFolder is read, or
    // made from SongData (not owned) and saved at once when missing; then
    // the settings, the preview window and the send page.
    void ShowItem(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData);
    // Saves the place of the preview window and hides it (the page is left).
    void PreviewHide();

    TMusicPianoRoll* PianoRoll() const { return FPianoRoll.get(); }
    TMusicPianoRollRender* Render() const { return FRender.get(); }
    // The preview window; null before the first ShowItem or after it was
    // freed elsewhere.
    TFormMusicPreview* FormPreview() const { return FFormPreview; }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }

    TToolBar* ToolBar1;
    TToolButton* tbSend;
    TToolButton* tbConfig;
    QWidget* PanelConfig;
    QWidget* PanelSend;
    TFrameMusicPianoRollConfig* FFrameConfig;
    TFrameMusicPianoRollSend* FFrameSend;

protected:
    // A setting changed: the document is saved, the layout rebuilt and the
    // preview shown again.
    void ConfigChange();
    // The panel manager activated a page.
    void TBarManagerChange(int Index);

private:
    // Makes the preview window when there is none, hands it the renderer
    // and the song, rebuilds the layout and shows the window.
    void ShowPreview();

    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    QPointer<TFormMusicPreview> FFormPreview;
    std::unique_ptr<TMusicPianoRoll> FPianoRoll;
    std::unique_ptr<TMusicPianoRollRender> FRender;
    TSongData* FSongData = nullptr;
};

// Builds the piano-roll object of PianoRoll in the global alias builder.
// Send: creates it in the host on Layer (-1: the host's choice) at the
// cursor frame + 1 and answers empty. Otherwise saves the alias file and
// answers its name. Empty as well when there is no builder or document.
QString BuildPianoRollAlias(TMusicPianoRoll* PianoRoll, int Layer, bool Send);
// The base input object: the document's logical size and length, rate 30,
// scale 1, caption "ピアノロール".
TAliasManagerInputBase* AddPianoRollBase(TMusicPianoRoll* PianoRoll);
// The piano-roll filter of Base, reading PianoRoll's file.
void AddPianoRollFilter(TAliasManagerInputBase* Base, TMusicPianoRoll* PianoRoll);
