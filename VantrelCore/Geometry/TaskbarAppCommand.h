// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// Commands of the taskbar's context menu. `menuItem` presses the application's
// menu item named by a menu path.
enum class TaskbarAppCommand {
    newWindow,
    newPrivateWindow,
    openClipboardPath,
    showAllWindows,
    minimizeAll,
    hide,
    quit,
    menuItem,
};

template <>
struct CaseNames<TaskbarAppCommand> {
    static constexpr std::array<EnumCase<TaskbarAppCommand>, 8> cases{{
        {TaskbarAppCommand::newWindow, "newWindow"},
        {TaskbarAppCommand::newPrivateWindow, "newPrivateWindow"},
        {TaskbarAppCommand::openClipboardPath, "openClipboardPath"},
        {TaskbarAppCommand::showAllWindows, "showAllWindows"},
        {TaskbarAppCommand::minimizeAll, "minimizeAll"},
        {TaskbarAppCommand::hide, "hide"},
        {TaskbarAppCommand::quit, "quit"},
        {TaskbarAppCommand::menuItem, "menuItem"},
    }};
};

// A chosen context-menu command, sent to the window agent.
struct TaskbarAppCommandRequest {
    TaskbarAppCommand command = TaskbarAppCommand::newWindow;
    // The window the command came from, if any.
    std::optional<VantrelWindowRecord> window;
    std::optional<std::string> bundleID;
    // Titles from the menu bar down to the item, for `menuItem`.
    std::optional<std::vector<std::string>> menuPath;

    friend bool operator==(const TaskbarAppCommandRequest&, const TaskbarAppCommandRequest&) = default;
};

TaskbarAppCommandRequest decodeTaskbarAppCommandRequest(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarAppCommandRequest& request);

// Asks the window agent which context-menu entries an application offers.
struct TaskbarAppMenuRequest {
    std::optional<VantrelWindowRecord> window;
    std::optional<std::string> bundleID;

    friend bool operator==(const TaskbarAppMenuRequest&, const TaskbarAppMenuRequest&) = default;
};

TaskbarAppMenuRequest decodeTaskbarAppMenuRequest(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarAppMenuRequest& request);

// One context-menu entry offered by the window agent; `id` is unique within
// one reply, and choosing the entry sends `command` (with `menuPath` for a
// menu item) back in a TaskbarAppCommandRequest.
struct TaskbarAppMenuAction {
    std::string id;
    std::string title;
    TaskbarAppCommand command = TaskbarAppCommand::newWindow;
    std::optional<std::vector<std::string>> menuPath;

    friend bool operator==(const TaskbarAppMenuAction&, const TaskbarAppMenuAction&) = default;
};

TaskbarAppMenuAction decodeTaskbarAppMenuAction(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarAppMenuAction& action);

// The reply payload: a JSON array of entries.
std::vector<TaskbarAppMenuAction> decodeTaskbarAppMenuActions(const platform::json::Reader& reader);
platform::json::Value encode(const std::vector<TaskbarAppMenuAction>& actions);

} // namespace vantrel::core
