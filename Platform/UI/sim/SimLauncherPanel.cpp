// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/sim/SimLauncherPanel.h"

namespace platform {

// Keeps a launcher panel's state in plain fields, where visibility and key focus go together
// except when resignKey() takes the focus alone.
void SimLauncherPanel::orderFrontAndMakeKey()
{
    visible_ = true;
    key_ = true;
    log_.push_back("front");
}

void SimLauncherPanel::orderOut()
{
    visible_ = false;
    key_ = false;
    log_.push_back("out");
}

void SimLauncherPanel::fadeTo(double alpha, Duration duration, std::function<void()> completion)
{
    // No steps between: the alpha jumps to its target when the duration is over, before the
    // completion runs.
    mainQueue_->asyncAfter(duration, [this, alpha, completion = std::move(completion)] {
        alpha_ = alpha;
        if (completion)
            completion();
    });
}

void SimLauncherPanel::resignKey()
{
    key_ = false;
    if (resignKey_)
        resignKey_();
}

} // namespace platform
