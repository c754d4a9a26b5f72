// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>

namespace tervalin::app {

// X11 cannot leave a window out of a still, so a capture puts our own panels
// (the toast, the recording HUD) aside first: it hides them, waits until
// they have left the screen (a window manager may show a panel in its frame
// a while after the hide) and a moment more for the windows beneath them to
// draw again, takes its still, and shows again what should stay once it is
// done with them. Held by a capture controller; whatever is still aside
// comes back when it goes. Main queue only.
class OwnPanelsAside {
public:
    // How long a still waits after our panels have left the screen.
    static constexpr platform::Duration redrawAllowance = std::chrono::milliseconds(60);
    // Runs its argument once the panels `hide` hid have left the screen.
    using OffScreen = std::function<void(std::function<void()>)>;

    // `hide` hides our panels and says whether any was on screen; `restore`
    // shows again what it hid and should stay; `offScreen` tells when what
    // it hid has left the screen. Each may be empty; without `offScreen` the
    // panels are off the screen once hidden.
    OwnPanelsAside(std::shared_ptr<platform::Queue> mainQueue, std::function<bool()> hide,
                   std::function<void()> restore, OffScreen offScreen = {});
    ~OwnPanelsAside();
    OwnPanelsAside(const OwnPanelsAside&) = delete;
    OwnPanelsAside& operator=(const OwnPanelsAside&) = delete;

    // Hides the panels, then runs `take` on the main queue: at once when
    // none was on screen, else the redraw allowance after they have left
    // it. `take` guards the life of its owner itself.
    void hideThen(std::function<void()> take);
    // Shows again what hideThen put aside; once, however often it is called.
    void restore();

private:
    std::shared_ptr<platform::Queue> mainQueue_;
    std::function<bool()> hide_;
    std::function<void()> restore_;
    OffScreen offScreen_;
    bool aside_ = false;
};

} // namespace tervalin::app
