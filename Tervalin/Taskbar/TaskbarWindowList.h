// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarItems.h"
#include "Tervalin/Taskbar/TaskbarServices.h"

#include "Platform/Desktop/DesktopEntrySnapshot.h"
#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Runtime/ReplyDeadline.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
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
// for the list at once when the desktop says its windows changed, and at
// its next second when a window's title, position or size changed or the
// last request brought no list; a desktop that tells nothing is asked
// every second. At most one request is out at a time, under a 2-second
// deadline; what asks meanwhile is asked for once more when it ends. An
// unchanged list is not published again. Pins of
// applications that are no longer installed are dropped. Names, icons and
// pins are read from the desktop's applications as last read, kept here
// and replaced when the desktop announces a change, so that nothing here
// reads a file. Main queue only.
class TaskbarWindowList {
public:
    static constexpr platform::Duration replyDeadline = platform::seconds(2.0);

    TaskbarWindowList(VantrelSettingsModel& model, TaskbarServices& services);

    // Runs after every window list applied (the menus' refresh).
    void setListAppliedHandler(std::function<void()> handler) { listApplied_ = std::move(handler); }

    // Asks the window agent for its list at once, or, while a request is
    // out, once more as soon as that one ends: whatever changed after the
    // outstanding request started (a window, a desktop switch, the
    // settings) is in the list that follows. Calls made meanwhile make that
    // one request together.
    void refreshWindows();
    // The desktop says a window's title, position or size changed: the list
    // is asked for at the next refreshWindowsIfChanged().
    void windowDetailsChanged() { detailsChanged_ = true; }
    // Asks as refreshWindows() does, but only when the details changed
    // since the last request, or no list came of it: a strip at rest asks
    // the window agent nothing.
    void refreshWindowsIfChanged();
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
    // The icon the desktop names for the application (an icon theme's name
    // or a file); empty when it names none.
    std::string appIconName(const std::string& bundleID) const;
    // The desktop's applications as last read; a change is published.
    platform::Published<std::shared_ptr<const platform::DesktopEntrySnapshot>> applications;
    // The strip's room on the display with that identifier (none: a screen
    // without one, which takes part in nothing), given every display's
    // identifier in the desktop's order.
    TaskbarInsets taskbarReservedInsets(const std::optional<std::string>& displayID,
                                        const std::vector<std::string>& availableDisplayIDs) const;

private:
    // False when a request is out already.
    bool requestWindowList();
    // A request ended, answered or not.
    void requestFinished();
    void applyWindowList(std::optional<std::string> data, const std::string& token);
    void pruneUninstalledPins();
    bool isInstalled(const std::string& bundleID) const;

    VantrelSettingsModel& model_;
    TaskbarServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::function<void()> listApplied_;

    vantrel::core::ReplyDeadline windowRefresh_;
    bool didInitialWindowRefresh_ = false;
    // The list was asked for while a request was out.
    bool refreshAgain_ = false;
    bool detailsChanged_ = false;
    // The last request that ended brought a list.
    bool listCurrent_ = false;
    platform::Subscription applicationsObserver_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
