// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/OwnPanelsAside.h"

#include <utility>

namespace tervalin::app {

OwnPanelsAside::OwnPanelsAside(std::shared_ptr<platform::Queue> mainQueue, std::function<bool()> hide,
                               std::function<void()> restore, OffScreen offScreen)
    : mainQueue_(std::move(mainQueue)), hide_(std::move(hide)), restore_(std::move(restore)),
      offScreen_(std::move(offScreen))
{
}

OwnPanelsAside::~OwnPanelsAside() { restore(); }

void OwnPanelsAside::hideThen(std::function<void()> take)
{
    // Hiding may also drop a panel that does not come back (a toast): what
    // should stay is shown again even when nothing was on screen.
    if (hide_)
        aside_ = true;
    if (!hide_ || !hide_()) {
        mainQueue_->async(std::move(take));
        return;
    }
    if (!offScreen_) {
        mainQueue_->asyncAfter(redrawAllowance, std::move(take));
        return;
    }
    offScreen_([mainQueue = mainQueue_, take = std::move(take)]() mutable {
        mainQueue->asyncAfter(redrawAllowance, std::move(take));
    });
}

void OwnPanelsAside::restore()
{
    if (std::exchange(aside_, false) && restore_)
        restore_();
}

} // namespace tervalin::app
