/*
 * Two settings classes publish a tool window's place as int properties, and TRTTIFormBounds adds
 * the size and window state on top of the position. The file reading and writing come from
 * TRTTIPersistentIni, which goes through the published-property list.
 */
#pragma once
// Window files: where a tool window was (monitor, position relative to that
// monitor's work area) and, for bounds, its normal size and window state.
#include "persistence/RTTIPersistent.h"

class TRTTIFormPosition : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Monitor MEMBER FMonitor)
    Q_PROPERTY(int Left MEMBER FLeft)
    Q_PROPERTY(int Top MEMBER FTop)
public:
    // The Q_PROPERTY lines use MEMBER, so loading a file writes FMonitor, FLeft and FTop directly
    // and never calls these setters.
    explicit TRTTIFormPosition(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    int Monitor() const { return FMonitor; }
    void SetMonitor(int Value) { FMonitor = Value; }
    int Left() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value; }
    int Top() const { return FTop; }
    void SetTop(int Value) { FTop = Value; }

protected:
    int FMonitor = 0;
    int FLeft = 0;
    int FTop = 0;
};

// Its property list is WindowState, Width and Height, then Monitor, Left and Top from the base
// class, and a settings file is written in that order.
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
    // Any int is stored unchecked, and loading fills FWindowState the same way.
    void SetWindowState(int Value) { FWindowState = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }

protected:
    int FWindowState = 0;
    int FWidth = 0;
    int FHeight = 0;
};
