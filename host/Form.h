#pragma once
// TForm: the base of every top-level window of the tools. A form has an
// owner that frees it (the application object, another window, or none), a
// show handler that runs each time the window is shown, and a close handler
// that decides what closing does: nothing, hide (the default), free the
// window, or minimise it. A freed window is destroyed once control is back in
// the event loop, never inside its own handler.
#include "controls/OwedSaves.h"
#include "controls/RTTIFormPosition.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QShowEvent;
class TForm;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A class of forms: creates one with the given owner.
using TToolFormClass = TForm* (*)(QObject* AOwner);

template <class T>
TForm* CreateFormOf(QObject* AOwner)
{
    return new T(AOwner);
}

// FormClassOf<TFormChara> is the class reference of TFormChara.
template <class T>
inline constexpr TToolFormClass FormClassOf = &CreateFormOf<T>;

class TForm : public QWidget
{
    Q_OBJECT
public:
    // AOwner: the application object (see host/Application.h), a widget (the
    // form becomes a window of it), any other object (the form is freed with
    // it) or none.
    explicit TForm(QObject* AOwner = nullptr);
    ~TForm() override;

    QObject* Owner() const { return FOwner; }

protected:
    // Runs every time the window goes from hidden to shown.
    virtual void FormShow();
    // Runs when the window is asked to close; Action starts as caHide.
    virtual void FormClose(TCloseAction& Action);

    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

    // The design font of the forms: a family at a pixel height.
    void SetDesignFont(const QString& Family, int PixelSize);

private:
    QPointer<QObject> FOwner;
};

// The base of the tool windows: each keeps its place in a window file of the
// data folder and an open flag that is true from its show handler to its
// close handler. Showing restores the place (a centred default without a
// file); closing writes what the window's saves still owe (controls/
// OwedSaves.h: named once when it still cannot be written), clears the flag,
// stores the place and frees the window. The window owns its owed saves
// (TOwedSavesOwner): the program's end or the plug-in's unload ends them
// the way a close does, before any window is freed, and a window freed
// without either ends them as it goes. The close of the desktop program's
// main window is the program's end: what cannot be written is named once,
// in the end's message.
class TToolForm : public TForm
{
    Q_OBJECT
public:
    // Fixes the data folder and names Bound's file FileName in its sub-folder
    // SubFolder. OpenFlag outlives every window of its tool.
    TToolForm(QObject* AOwner, std::unique_ptr<TRTTIFormBounds> Bound, const QString& SubFolder,
              const QString& FileName, bool& OpenFlag);
    ~TToolForm() override;

protected:
    TRTTIFormBounds& Bound() const { return *FBound; }

    // The smallest size a user may give the window: below it wrapping tool
    // bars would push controls out of reach (a layout's minimum does not
    // count the rows a bar wraps into). The layout's own minimum still
    // holds where it is larger. An empty size leaves the layout's alone.
    void SetSmallestSize(const QSize& Size);

    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    bool event(QEvent* Event) override;

private:
    // Keeps the window at least at FSmallest and at what its layout needs.
    void HoldMinimum();

    std::unique_ptr<TRTTIFormBounds> FBound;
    bool& FOpenFlag;
    QSize FSmallest;
    TOwedSavesOwner FOwedSaves{this};
};

// Where a deliverable puts a tool window on its first show, when the window
// has no window file yet. None (the default): the centred place the window
// file's default gives. The plug-in places its windows beside its editor
// window, so that they do not cover it nor each other.
using TFirstPlacement = std::function<void(QWidget* Form)>;
void SetFirstPlacement(TFirstPlacement Placement);
void ApplyFirstPlacement(QWidget* Form);

// What a tool window does with its window file when shown: reads it, takes a
// centred default at the window's first size when there is none (or it cannot
// be read), and places the window; without a file, the deliverable's first
// placement, if any, moves it from there.
// The size a window first opens at: its designed size, or its layout's
// wish where that is larger (fonts and metrics here are not those the design
// was drawn with), kept inside the primary monitor's work area.
void FitFirstSize(QWidget* Form);

template <class TBound>
void RestoreFormBound(TBound& Bound, QWidget* Form)
{
    const bool stored = Bound.LoadFromFile();
    if (!stored) {
        FitFirstSize(Form);
        Bound.InitializeFromForm(Form);
    }
    Bound.SelfToForm(Form);
    if (!stored)
        ApplyFirstPlacement(Form);
}

// What a tool window does with its window file when it closes: records its
// place and writes the file. A file that cannot be written is reported to the
// debugger output only, so that the window still closes.
void StoreFormBound(TRTTIFormPosition& Bound, QWidget* Form);
