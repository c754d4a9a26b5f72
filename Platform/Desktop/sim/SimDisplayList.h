// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Displays a script arranges. Until told otherwise there is one display,
// 1440 by 900 points, whose visible frame is all of it. The main screen is
// the display that holds the centre of the window with the keyboard focus
// (see followFocusedWindow), else the first one.
//
// As on the X11 desktop, every change of the arrangement is announced to the
// reconfiguration observers: a begin notice for each numbered display it
// touches, then one notice per display saying what happened to it (added,
// removed, moved, or given another size or scale). What the desktop keeps
// for itself is no part of the arrangement: a visible frame that changes
// alone is announced to nobody. The list already shows the new arrangement
// when the notices arrive. Displays without a number are arranged like the
// others but announced to nobody: observers could not name them.
class SimDisplayList final : public DisplayList, public DisplayReconfiguration {
public:
    static constexpr DisplayID defaultDisplayID = 1;

    SimDisplayList();
    SimDisplayList(const SimDisplayList&) = delete;
    SimDisplayList& operator=(const SimDisplayList&) = delete;

    std::vector<DisplayScreen> screens() const override;
    std::optional<DisplayScreen> mainScreen() const override;
    // Turned over on the top edge of the first display.
    DesktopSpace space() const override;
    [[nodiscard]] Subscription observeReconfiguration(
        std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler) override;

    // Replaces the arrangement; the main screen becomes the first one.
    void setScreens(std::vector<DisplayScreen> screens);
    // A display connected: it joins the end of the list.
    void addScreen(DisplayScreen screen);
    // A display disconnected. Throws std::invalid_argument for a display
    // that is not arranged.
    void removeScreen(DisplayID display);
    // Where the window with the keyboard focus has its centre, in global
    // display coordinates (Accessibility space); nothing when no window has
    // the focus. Called without the list's lock.
    using FocusedWindowCentre = std::function<std::optional<AccessibilityPoint>()>;
    void followFocusedWindow(FocusedWindowCentre centre);

private:
    DesktopSpace spaceLocked() const;
    // Announces the step from `before` to the current arrangement.
    void announce(const std::vector<DisplayScreen>& before, const std::vector<DisplayScreen>& after);

    mutable std::mutex mutex_;
    std::vector<DisplayScreen> screens_;
    FocusedWindowCentre focusedWindowCentre_;
    SimObserverList<DisplayReconfigurationNotice> observers_;
};

} // namespace platform
