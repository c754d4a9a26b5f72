// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/sim/SimWindowStills.h"

namespace platform {

// Hands out a copy of the scripted picture, noting each request first so that failed ones count as
// well.
WindowStills::Still SimWindowStills::capture(std::uint32_t windowID)
{
    asked_.push_back(windowID);
    const auto found = windows_.find(windowID);
    if (found == windows_.end())
        return std::string("the window is gone");
    return found->second;
}

} // namespace platform
