// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

// One window of the window server's list under consideration for the
// inventory (and the switcher): its record as the inventory fills it, its
// bounds in the window server's coordinates (origin top left of the primary
// display, y down), and whether the server gave it a title of its own.
struct WindowCandidate {
    vantrel::core::VantrelWindowRecord record;
    vantrel::core::Rect bounds;
    bool hasRealTitle = false;

    bool operator==(const WindowCandidate&) const = default;
};

// The window server's list read once: the entries that may stand for
// windows (on layer 0, with a number, an owner and non-empty bounds, not
// nearly transparent), front to back, split by whether they are on screen;
// and every number the server listed at all.
struct WindowServerSnapshot {
    std::vector<WindowCandidate> onScreen;
    std::vector<WindowCandidate> offScreen;
    std::set<std::uint32_t> numbers;
};

// Reads `list` (whatever the server answered; anything but a list of
// dictionaries yields nothing), naming each window's application with
// `applicationOf` and marking those of `frontmostPID` that are on screen.
// Entries with a missing or mistyped key are passed over silently.
WindowServerSnapshot readWindowServerList(
    const std::optional<platform::json::Value>& list,
    const std::function<std::optional<platform::RunningApplication>(pid_t)>& applicationOf,
    std::optional<pid_t> frontmostPID);

} // namespace tervalin::window_agent
