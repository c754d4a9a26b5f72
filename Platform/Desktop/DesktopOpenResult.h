// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Whether the desktop showed what it was asked to show, and if not, a
// sentence that says why.
struct DesktopOpenResult {
    bool opened = false;
    std::string failure{};

    static DesktopOpenResult success() { return {true, {}}; }
    static DesktopOpenResult failed(std::string why) { return {false, std::move(why)}; }

    friend bool operator==(const DesktopOpenResult&, const DesktopOpenResult&) = default;
};

} // namespace platform
