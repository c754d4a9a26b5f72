// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"

namespace vantrel::core::testing {

// The two configurations the crash tests save, told apart by their pins;
// both already normalised, so a loaded file compares equal to one of them.
inline VantrelConfig crashTestConfig(bool second)
{
    VantrelConfig config;
    config.windowsMode = second;
    config.taskbar.pinned = second ? std::vector<std::string>{"second.a", "second.b"}
                                   : std::vector<std::string>{"first"};
    return config.normalized();
}

} // namespace vantrel::core::testing
