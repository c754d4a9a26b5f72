// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/TaskbarClickRequest.h"

namespace vantrel::core {

// Carries a taskbar click to and from JSON and decides what a click does from the application's
// state. The window and bundle id are optional and omitted when unset, while the click behaviour
// is always written.
TaskbarClickRequest decodeTaskbarClickRequest(const platform::json::Reader& reader)
{
    reader.object();
    TaskbarClickRequest request;
    if (auto window = reader.member("window"); !window.isMissing())
        request.window = decodeWindowRecord(window);
    request.bundleID = reader.member("bundleID").optionalString();
    request.clickBehavior = decodeCase<TaskbarClickBehavior>(reader.member("clickBehavior"));
    return request;
}

platform::json::Value encode(const TaskbarClickRequest& request)
{
    platform::json::Object object{{"clickBehavior", encodeCase(request.clickBehavior)}};
    if (request.window)
        object.emplace("window", encode(*request.window));
    if (request.bundleID)
        object.emplace("bundleID", *request.bundleID);
    return object;
}

TaskbarClickAction taskbarClickAction(bool isRunning, bool isFrontmost, bool isMinimized,
                                      TaskbarClickBehavior behavior)
{
    // The order of the tests matters: an application that is not running launches whatever the
    // other flags say, and a minimised window is restored even if its application is frontmost.
    if (!isRunning)
        return TaskbarClickAction::launch;
    if (isMinimized)
        return TaskbarClickAction::restore;
    if (!isFrontmost)
        return TaskbarClickAction::raise;
    // The configured behaviour counts only for a running, frontmost application that is not
    // minimised.
    switch (behavior) {
    case TaskbarClickBehavior::minimizeFocused: return TaskbarClickAction::minimizeFocused;
    case TaskbarClickBehavior::minimizeAll: return TaskbarClickAction::minimizeAll;
    case TaskbarClickBehavior::raiseOnly: return TaskbarClickAction::raise;
    }
    // Reached only by a value outside the listed behaviours, which then just raises.
    return TaskbarClickAction::raise;
}

} // namespace vantrel::core
