// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarItems.h"

#include "VantrelCore/Geometry/WindowRecord.h"

#include <string>
#include <string_view>

namespace tervalin::settings {

// What the settings window's rows of the live window list show, apart from
// drawing.

inline constexpr std::string_view minimizedText = "Minimized";

// A group row's header.
struct GroupRowTexts {
    std::string_view symbol;
    std::string name;
    // "%lld windows" for every count, one included.
    std::string countLine;
    std::string count;
    // Only when the group has windows and every one is minimised.
    bool showsMinimized = false;
};
GroupRowTexts groupRowTexts(const app::TaskbarWindowGroup& group);

// A window row: inside a group the title leads, since the group already
// names the application.
struct WindowRowTexts {
    std::string_view symbol;
    std::string firstLine;
    std::string secondLine;
    bool showsMinimized = false;
};
WindowRowTexts windowRowTexts(const vantrel::core::VantrelWindowRecord& window, bool nested);

// The context menu's pin entry for a window of `bundleID`.
enum class PinMenuEntry { none, pin, unpin };
PinMenuEntry pinMenuEntry(const std::optional<std::string>& bundleID, const std::vector<std::string>& pinned);

} // namespace tervalin::settings
