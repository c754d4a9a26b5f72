// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <optional>
#include <string>

namespace vantrel::core {

// A click on a taskbar button (from the application) or on a Dock icon (from
// the input agent), for the window agent to carry out.
struct TaskbarClickRequest {
    // Absent for a click on an application as a whole, e.g. a pinned one.
    std::optional<VantrelWindowRecord> window;
    std::optional<std::string> bundleID;
    // What a click on the frontmost, visible application does.
    TaskbarClickBehavior clickBehavior = TaskbarClickBehavior::minimizeFocused;

    friend bool operator==(const TaskbarClickRequest&, const TaskbarClickRequest&) = default;
};

TaskbarClickRequest decodeTaskbarClickRequest(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarClickRequest& request);

// What the window agent does for a click.
enum class TaskbarClickAction { minimizeFocused, minimizeAll, raise, restore, launch };

// Not running launches, even when the last window was minimised; a minimised
// application is restored; a background one raised; only the frontmost,
// visible application follows the configured behaviour.
TaskbarClickAction taskbarClickAction(bool isRunning, bool isFrontmost, bool isMinimized,
                                      TaskbarClickBehavior behavior);

} // namespace vantrel::core
