// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Capture/OwnPanelsAside.h"
#include "Tervalin/Capture/Timed/TimedCaptureStills.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>

namespace platform {
class DisplayStills;
}

namespace tervalin::app {

// Timed-capture stills from the display stills of the screenshots. X11
// cannot leave a window out of a still, so our own panels are hidden first
// and shown again once the still is taken; the still waits a moment after a
// hide for the windows beneath to draw again.
class DisplayTimedCaptureStills final : public TimedCaptureStills {
public:
    struct Services {
        std::shared_ptr<platform::Queue> mainQueue;
        platform::DisplayStills& stills;
        // Where display space turns over (platform::DesktopSpace): displays
        // are given in display space, stills are taken from the top of the
        // desktop.
        std::function<double()> desktopHeight;
        // Hides our toast and HUD; whether any was on screen. May be empty.
        std::function<bool()> hideOwnPanels;
        // Shows again what hideOwnPanels hid and should stay (the HUD). May
        // be empty.
        std::function<void()> restoreOwnPanels;
        // Tells when what hideOwnPanels hid has left the screen. May be
        // empty: off the screen once hidden.
        OwnPanelsAside::OffScreen ownPanelsOffScreen = {};
    };

    explicit DisplayTimedCaptureStills(Services services);
    ~DisplayTimedCaptureStills() override;

    void takeStill(const platform::DisplayScreen& screen, Completion done) override;

private:
    Services services_;
    OwnPanelsAside panels_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
