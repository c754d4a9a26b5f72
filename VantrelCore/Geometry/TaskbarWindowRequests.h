// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// Hovering a taskbar button: `window` is the hovered one, `windows` every
// window of its group, each shown as a preview card.
struct TaskbarPreviewRequest {
    VantrelWindowRecord window;
    std::vector<VantrelWindowRecord> windows;

    TaskbarPreviewRequest() = default;
    // Without a list the group is the hovered window alone.
    explicit TaskbarPreviewRequest(VantrelWindowRecord window_,
                                   std::optional<std::vector<VantrelWindowRecord>> windows_ = std::nullopt)
        : window(std::move(window_)), windows(windows_ ? std::move(*windows_) : std::vector{window})
    {
    }

    friend bool operator==(const TaskbarPreviewRequest&, const TaskbarPreviewRequest&) = default;
};

TaskbarPreviewRequest decodeTaskbarPreviewRequest(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarPreviewRequest& request);

// Closing one window from the taskbar.
struct TaskbarWindowRequest {
    VantrelWindowRecord window;
    friend bool operator==(const TaskbarWindowRequest&, const TaskbarWindowRequest&) = default;
};

TaskbarWindowRequest decodeTaskbarWindowRequest(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarWindowRequest& request);

// Minimise again those windows of the application whose titles are listed.
struct ReminimizeWindowsRequest {
    std::string bundleID;
    std::vector<std::string> titles;
    friend bool operator==(const ReminimizeWindowsRequest&, const ReminimizeWindowsRequest&) = default;
};

ReminimizeWindowsRequest decodeReminimizeWindowsRequest(const platform::json::Reader& reader);
platform::json::Value encode(const ReminimizeWindowsRequest& request);

} // namespace vantrel::core
