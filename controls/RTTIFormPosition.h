#pragma once
// Window files: where a tool window was (monitor, position relative to that
// monitor's work area) and, for bounds, its normal size and window state.
//
// Every window that keeps one follows the same order: when shown,
// LoadFromFile, and InitializeFromForm when that answers false (no file yet),
// then SelfToForm; when closing, FormToSelf, then SaveToFile.
#include "persistence/RTTIPersistent.h"

class QWidget;

class TRTTIFormPosition : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Monitor MEMBER FMonitor)
    Q_PROPERTY(int Left MEMBER FLeft)
    Q_PROPERTY(int Top MEMBER FTop)
public:
    explicit TRTTIFormPosition(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    int Monitor() const { return FMonitor; }
    void SetMonitor(int Value) { FMonitor = Value; }
    int Left() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value; }
    int Top() const { return FTop; }
    void SetTop(int Value) { FTop = Value; }

    // A default place for a window without a file: centred on the primary
    // monitor's size. Monitor is left as it is.
    void InitializeFromForm(QWidget* Form);
    // Records the monitor nearest to the window and the window's normal
    // position relative to that monitor's work area (the window is made
    // normal to read it).
    virtual void FormToSelf(QWidget* Form);
    // Moves the window to the recorded place. A monitor that is gone becomes
    // the primary one; a place on no monitor's work area centres the window
    // on the desktop.
    virtual void SelfToForm(QWidget* Form);

    // A window's place is as good in one program as in another: each writes
    // the place its own windows had, over whatever stands in the file, and
    // the owed saves compare nothing for it (controls/OwedSaves.h).
    static constexpr bool ComparedOnSave = false;

    // Takes Source's place and file: the copy an owed save keeps
    // (controls/OwedSaves.h).
    void AssignWithBase(const TRTTIFormPosition& Source)
    {
        Assign(const_cast<TRTTIFormPosition*>(&Source)); // Assign only reads its source
        SetFilename(Source.Filename());
    }

protected:
    int FMonitor = 0;
    int FLeft = 0;
    int FTop = 0;
};

class TRTTIFormBounds : public TRTTIFormPosition
{
    Q_OBJECT
    Q_PROPERTY(int WindowState MEMBER FWindowState)
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(int Height MEMBER FHeight)
public:
    explicit TRTTIFormBounds(QObject* parent = nullptr) : TRTTIFormPosition(parent) {}

    // 0 normal, 1 minimised, 2 maximised.
    int WindowState() const { return FWindowState; }
    void SetWindowState(int Value) { FWindowState = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }

    // The centred place of the position, and the window's current size.
    // WindowState is left as it is.
    void InitializeFromForm(QWidget* Form);
    // The window state first (before the window is made normal), then the
    // position, then the normal size.
    void FormToSelf(QWidget* Form) override;
    // The position, then the normal size (a width or height below 100 becomes
    // 320 or 200), then the recorded state.
    void SelfToForm(QWidget* Form) override;

protected:
    int FWindowState = 0;
    int FWidth = 0;
    int FHeight = 0;
};
