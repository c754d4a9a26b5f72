// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>

namespace tervalin::app {

// X11 cannot leave a window out of a still, so a capture puts our own panels
// (the toast, the recording HUD) aside first: it hides them, waits a moment
// for the windows beneath them to draw again, takes its still, and shows
// again what should stay once it is done with them. Held by a capture
// controller; whatever is still aside comes back when it goes. Main queue
// only.
class OwnPanelsAside {
public:
    // How long a still waits after our panels were hidden.
    static constexpr platform::Duration redrawAllowance = std::chrono::milliseconds(60);

    // `hide` hides our panels and says whether any was on screen; `restore`
    // shows again what it hid and should stay. Either may be empty.
    OwnPanelsAside(std::shared_ptr<platform::Queue> mainQueue, std::function<bool()> hide,
                   std::function<void()> restore);
    ~OwnPanelsAside();
    OwnPanelsAside(const OwnPanelsAside&) = delete;
    OwnPanelsAside& operator=(const OwnPanelsAside&) = delete;

    // Hides the panels, then runs `take` on the main queue: at once when
    // none was on screen, else after the redraw allowance. `take` guards
    // the life of its owner itself.
    void hideThen(std::function<void()> take);
    // Shows again what hideThen put aside; once, however often it is called.
    void restore();

private:
    std::shared_ptr<platform::Queue> mainQueue_;
    std::function<bool()> hide_;
    std::function<void()> restore_;
    bool aside_ = false;
};

} // namespace tervalin::app
