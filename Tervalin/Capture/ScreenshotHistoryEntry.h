// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <string>

namespace tervalin::app {

// One capture kept in the screenshot history.
struct ScreenshotHistoryEntry {
    // Canonical upper-case UUID text.
    std::string id;
    // When it was recorded, or when an edited picture last replaced it.
    platform::WallTime date{};
    // Its PNG file directly in the history folder: the id followed by ".png".
    std::string fileName;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The file holds an edited picture.
    bool edited = false;

    bool operator==(const ScreenshotHistoryEntry&) const = default;
};

} // namespace tervalin::app
