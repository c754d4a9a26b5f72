// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/WindowStills.h"
#include "Platform/Capture/x11/X11WindowPixels.h"

#include <memory>

namespace platform {

// Window stills through Composite's off-screen copies (X11WindowPixels),
// which keep a covered window's own pixels. The top-level windows are
// redirected when the stills are made, for as long as the connection lives,
// so a window's copy is there before anything of ours is laid over it.
class X11WindowStills final : public WindowStills {
public:
    explicit X11WindowStills(std::shared_ptr<X11Connection> connection);

    Still capture(std::uint32_t windowID) override;

private:
    X11WindowPixels pixels_;
    bool redirected_;
};

} // namespace platform
