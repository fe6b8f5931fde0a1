#pragma once
// Puts a monitor layout of the test's own in place of the screens for as long
// as the object lives.
#include "platform/Monitors.h"

class TFakeMonitors
{
public:
    explicit TFakeMonitors(platform::TMonitorList List)
        : FList(std::move(List)), FPrevious(platform::SetMonitorSource([this] { return FList; }))
    {
    }
    ~TFakeMonitors() { platform::SetMonitorSource(std::move(FPrevious)); }
    TFakeMonitors(const TFakeMonitors&) = delete;
    TFakeMonitors& operator=(const TFakeMonitors&) = delete;

    platform::TMonitorList FList;

private:
    platform::TMonitorSource FPrevious;
};

// Three monitors with task bars: 0 has its bar at the top, 1 (the primary)
// at the left, 2 (left of 0) at the bottom.
inline platform::TMonitorList ThreeMonitorsWithTaskBars()
{
    return {
        {QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040), false},
        {QRect(1920, 0, 1280, 1024), QRect(1980, 0, 1220, 1024), true},
        {QRect(-1280, 200, 1280, 720), QRect(-1280, 200, 1280, 680), false},
    };
}
