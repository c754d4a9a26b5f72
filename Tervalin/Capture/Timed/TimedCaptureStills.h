// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Desktop/DisplayList.h"

#include <functional>

namespace tervalin::app {

// How a timed capture takes its stills: the whole of one display, never
// with the pointer, and never with our own panels (toast, HUD) in it.
// Asynchronous; main queue only.
class TimedCaptureStills {
public:
    using Completion = std::function<void(platform::SharedImage)>;

    virtual ~TimedCaptureStills() = default;

    // The pixels of `screen` (a display as the desktop gives it, from the
    // primary display's bottom edge), or null when none could be taken; `done`
    // comes later on the main queue, exactly once.
    virtual void takeStill(const platform::DisplayScreen& screen, Completion done) = 0;
};

} // namespace tervalin::app
