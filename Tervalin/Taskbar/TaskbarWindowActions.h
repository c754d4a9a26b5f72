// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarServices.h"

#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

class TaskbarPreviews;
class TaskbarWindowList;
class VantrelSettingsModel;

// What the taskbar's items do through the window agent: clicks on pins and
// windows, closes, the outcome of the items' application commands, the
// applications' menu actions (asked for at most every 8 s per application),
// pins, and keeping the file manager's minimised windows minimised across a
// restart. A refusal names the window agent in lastError; every reply
// brings the window list up to date at once, and after a click or a
// command once more a moment later, when the desktop has caught up. Main
// queue only.
class TaskbarWindowActions {
public:
    static constexpr platform::Duration clickRefreshDelay = platform::seconds(0.18);
    static constexpr platform::Duration commandRefreshDelay = platform::seconds(0.25);
    static constexpr platform::Duration menuActionsInterval = platform::seconds(8.0);

    static constexpr std::string_view windowActionUnavailableText =
        "Window action was unavailable: Tervalin Window Helper or the window manager did not carry it out.";
    static constexpr std::string_view appCommandUnavailableText =
        "App command was unavailable: Tervalin Window Helper or the window manager did not carry it out.";
    static constexpr std::string_view windowCloseUnavailableText =
        "Window close was unavailable: Tervalin Window Helper or the window manager did not carry it out.";

    // Offered first for the file manager while its address-bar setting is
    // on; carried out by the application itself.
    static vantrel::core::TaskbarAppMenuAction openClipboardPathAction();

    TaskbarWindowActions(VantrelSettingsModel& model, TaskbarServices& services, TaskbarWindowList& windowList,
                         TaskbarPreviews& previews);

    // A pinned item without windows, or a group with no window to act on.
    void clickTaskbarPinned(const std::string& bundleID);
    // A group's primary window, or the Minimize/Activate entry of its menu.
    void clickTaskbarWindow(const vantrel::core::VantrelWindowRecord& window);
    void sendTaskbarClick(const vantrel::core::TaskbarClickRequest& request);
    void closeTaskbarWindow(const vantrel::core::VantrelWindowRecord& window);
    // Sends an item menu's command; the reply goes to
    // handleTaskbarAppCommandReply.
    void performTaskbarAppCommand(const vantrel::core::TaskbarAppCommandRequest& request);
    void handleTaskbarAppCommandReply(bool carriedOut);

    // For one application, or with none for every running and pinned one.
    void refreshTaskbarAppMenuActions(const std::optional<std::string>& bundleID);
    std::vector<vantrel::core::TaskbarAppMenuAction> appMenuActions(const std::optional<std::string>& bundleID) const;
    // Whether the identifier is the file manager's: its alias, or the
    // desktop entry of the application that opens folders now.
    bool isFileManager(std::string_view bundleID) const;

    void pinTaskbarApp(const std::string& bundleID);
    void chooseAppToPin();
    void reminimizeFinderWindows();

private:
    void handleTaskbarClickReply(bool carriedOut);
    void handleTaskbarCloseReply(bool closed);
    void handleAppMenuActionsReply(const std::string& bundleID, std::optional<std::string> data);
    void playOutcome(bool succeeded);
    // At once, and `again` later unless no second refresh is wanted.
    void refreshWindowsAfterReply(std::optional<platform::Duration> again);

    VantrelSettingsModel& model_;
    TaskbarServices& services_;
    TaskbarWindowList& windowList_;
    TaskbarPreviews& previews_;
    std::shared_ptr<platform::Queue> mainQueue_;
    // When each application's actions were last asked for, on the
    // scheduler's uptime.
    std::map<std::string, platform::Duration, std::less<>> taskbarMenuActionRefreshDates_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
