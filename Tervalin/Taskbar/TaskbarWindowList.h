#pragma once

#include "Tervalin/Taskbar/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarItems.h"
#include "Tervalin/Taskbar/TaskbarServices.h"

#include "VantrelCore/Runtime/ReplyDeadline.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tervalin::app {

class VantrelSettingsModel;

// The room the strip takes at each edge of a display, in points.
struct TaskbarInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const TaskbarInsets&) const = default;
};

// The data side of the taskbar: the window list the window agent reports,
// published as the settings model's currentWindows, and the strip's items
// made from it, the pins and the user's order (the model's
// taskbarItemOrder and the configuration's taskbar.order). The strip asks
// for the list every second while it shows; at most one request is out at
// a time, under a 2-second deadline, and an unchanged list is not published
// again. Pins of applications that are no longer installed are dropped.
// Main queue only.
class TaskbarWindowList {
public:
    static constexpr platform::Duration replyDeadline = platform::seconds(2.0);

    TaskbarWindowList(VantrelSettingsModel& model, TaskbarServices& services);

    // Runs after every window list applied (the menus' refresh).
    void setListAppliedHandler(std::function<void()> handler) { listApplied_ = std::move(handler); }

    // Asks the window agent for its list unless a request is out; a call
    // made meanwhile is dropped, not queued.
    void refreshWindows();
    bool didInitialWindowRefresh() const { return didInitialWindowRefresh_; }

    // Recomputed at every reading from the list, the configuration and the
    // user's order.
    std::vector<TaskbarWindowGroup> taskbarWindowGroups() const;
    std::vector<std::string> pinnedBundleIDsWithoutWindows() const;
    std::vector<TaskbarItem> taskbarItems() const;

    // The three steps of a drop, in this order: the order becomes the keys
    // of the items as shown; the dragged key takes the target's place; the
    // order is saved when it changed. A key of no current item moves
    // nothing.
    void snapshotTaskbarItemOrder();
    void moveTaskbarItem(const std::string& from, const std::string& to);
    void saveTaskbarItemOrder();

    // The name the desktop shows for the application, else the identifier.
    std::string appDisplayName(const std::string& bundleID) const;
    // The strip's room on the display with that identifier (none: a screen
    // without one, which takes part in nothing), given every display's
    // identifier in the desktop's order.
    TaskbarInsets taskbarReservedInsets(const std::optional<std::string>& displayID,
                                        const std::vector<std::string>& availableDisplayIDs) const;

private:
    void applyWindowList(std::optional<std::string> data, const std::string& token);
    void pruneUninstalledPins();
    bool isInstalled(const std::string& bundleID) const;

    VantrelSettingsModel& model_;
    TaskbarServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::function<void()> listApplied_;

    vantrel::core::ReplyDeadline windowRefresh_;
    bool didInitialWindowRefresh_ = false;
    // The lookups' last word on each pin, renewed by every prune, so that
    // reading the items asks the desktop only about pins it never saw.
    mutable std::unordered_map<std::string, platform::ApplicationLookupStatus> installState_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
