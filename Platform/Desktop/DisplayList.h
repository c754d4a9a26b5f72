// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSpace.h"
#include "Platform/Desktop/DisplayReconfiguration.h"

#include <optional>
#include <vector>

namespace platform {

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
    // Device pixels per point: on X11 the toolkit's device pixel ratio for
    // that monitor (frames are already in device pixels there).
    double backingScaleFactor = 1;

    bool operator==(const DisplayScreen&) const = default;
};

// The displays of the session. Every member may be called from any thread.
class DisplayList {
public:
    virtual ~DisplayList() = default;

    // Every display, the primary one first, then the others in the
    // desktop's own order, which stays the same while the arrangement does.
    virtual std::vector<DisplayScreen> screens() const = 0;
    // The display of the window that has the keyboard focus, else the
    // primary one; nothing without displays.
    virtual std::optional<DisplayScreen> mainScreen() const = 0;
    // How display space lies over the desktop's own coordinates: every
    // conversion between the two goes through it.
    virtual DesktopSpace space() const = 0;
};

} // namespace platform
