#pragma once

#include "Platform/Desktop/DisplayReconfiguration.h"

#include <optional>
#include <vector>

namespace platform {

// A rectangle in screen space: points, origin at the bottom-left corner of
// the primary display, y growing upwards (the space of display frames and of
// the agents' own panels).
struct DisplayRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }

    bool operator==(const DisplayRect&) const = default;
};

// One display as the desktop arranges it.
struct DisplayScreen {
    // The display's number, which names it to every program for as long as
    // it is connected; nothing for a display the desktop gives no number
    // (programs then cannot name it: it carries no strip and is never a
    // target of their own).
    std::optional<DisplayID> id;
    DisplayRect frame;
    // The frame without what the desktop keeps for itself (panels, docks,
    // menu bars): where windows may go.
    DisplayRect visibleFrame;
    // Device pixels per point.
    double backingScaleFactor = 1;

    bool operator==(const DisplayScreen&) const = default;
};

// The displays of the session. Every member may be called from any thread.
class DisplayList {
public:
    virtual ~DisplayList() = default;

    // Every display, the primary one (whose frame has its origin at 0, 0)
    // first, then the others in the desktop's own order, which stays the
    // same while the arrangement does.
    virtual std::vector<DisplayScreen> screens() const = 0;
    // The display of the window that has the keyboard focus, else the
    // primary one; nothing without displays.
    virtual std::optional<DisplayScreen> mainScreen() const = 0;
};

} // namespace platform
