// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/WindowStills.h"

#include <map>
#include <vector>

namespace platform {

// The window stills of a simulated desktop: each window a script puts up
// gives its picture until the script takes the window down again; any
// other number is a window that is gone. A script reads which windows were
// asked for.
class SimWindowStills final : public WindowStills {
public:
    Still capture(std::uint32_t windowID) override;

    void show(std::uint32_t windowID, CapturedImage picture) { windows_[windowID] = std::move(picture); }
    void close(std::uint32_t windowID) { windows_.erase(windowID); }
    const std::vector<std::uint32_t>& asked() const { return asked_; }

private:
    std::map<std::uint32_t, CapturedImage> windows_;
    std::vector<std::uint32_t> asked_;
};

} // namespace platform
