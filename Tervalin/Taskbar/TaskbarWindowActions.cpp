// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarWindowActions.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/TaskbarPreviews.h"
#include "Tervalin/Taskbar/TaskbarWindowList.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include <algorithm>
#include <set>

namespace tervalin::app {

using vantrel::core::TaskbarAppMenuAction;
using vantrel::core::TaskbarClickRequest;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelWindowRecord;

namespace {

// Nothing when the record cannot be written; such a request is not sent.
template <typename Record>
std::optional<std::string> encoded(const Record& record)
{
    // Exceptions from encoding or writing end here, so the senders only have to test for an empty
    // result.
    try {
        return platform::json::write(vantrel::core::encode(record), platform::json::WriteStyle::compact);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// This entry is made here and not fetched from the window agent; appMenuActions puts it in front
// of a file manager's list.
TaskbarAppMenuAction TaskbarWindowActions::openClipboardPathAction()
{
    return {"tervalin>open-clipboard-path", "Open Clipboard Path", vantrel::core::TaskbarAppCommand::openClipboardPath,
            std::nullopt};
}

// The four references are kept, not copied, so what they refer to must outlive this object.
TaskbarWindowActions::TaskbarWindowActions(VantrelSettingsModel& model, TaskbarServices& services,
                                           TaskbarWindowList& windowList, TaskbarPreviews& previews)
    : model_(model), services_(services), windowList_(windowList), previews_(previews),
      mainQueue_(services.scheduler.mainQueue())
{
}

// A pinned application is clicked without a window record, so the request carries only its
// identifier and the configured click behaviour.
void TaskbarWindowActions::clickTaskbarPinned(const std::string& bundleID)
{
    sendTaskbarClick({std::nullopt, bundleID, model_.config.get().taskbar.clickBehavior});
}

void TaskbarWindowActions::clickTaskbarWindow(const VantrelWindowRecord& window)
{
    // The hover ends before the request is written, so it ends even if nothing can be sent.
    previews_.endTaskbarPreviewHover(window);
    sendTaskbarClick({window, window.bundleID, model_.config.get().taskbar.clickBehavior});
}

// The common path of both kinds of click. The reply comes back through the lifetime guard to
// handleTaskbarClickReply, which reports and refreshes.
void TaskbarWindowActions::sendTaskbarClick(const TaskbarClickRequest& request)
{
    auto data = encoded(request);
    if (!data)
        return;
    services_.windowAgent.connect()->performTaskbarClickData(
        std::move(*data), lifetime_.guard([this](bool carriedOut) { handleTaskbarClickReply(carriedOut); }));
}

void TaskbarWindowActions::handleTaskbarClickReply(bool carriedOut)
{
    if (!carriedOut)
        model_.lastError.set(std::string(windowActionUnavailableText));
    playOutcome(carriedOut);
    // The windows are read again after a refusal too, since the list that led to the click may be
    // out of date.
    refreshWindowsAfterReply(clickRefreshDelay);
}

void TaskbarWindowActions::closeTaskbarWindow(const VantrelWindowRecord& window)
{
    previews_.endTaskbarPreviewHover(window);
    auto data = encoded(vantrel::core::TaskbarWindowRequest{window});
    if (!data)
        return;
    services_.windowAgent.connect()->closeTaskbarWindowData(
        std::move(*data), lifetime_.guard([this](bool closed) { handleTaskbarCloseReply(closed); }));
}

// Unlike the replies to clicks and commands, this one plays no sound and asks for a single refresh
// only.
void TaskbarWindowActions::handleTaskbarCloseReply(bool closed)
{
    if (!closed)
        model_.lastError.set(std::string(windowCloseUnavailableText));
    refreshWindowsAfterReply(std::nullopt);
}

void TaskbarWindowActions::performTaskbarAppCommand(const vantrel::core::TaskbarAppCommandRequest& request)
{
    auto data = encoded(request);
    if (!data)
        return;
    services_.windowAgent.connect()->performTaskbarAppCommandData(
        std::move(*data), lifetime_.guard([this](bool carriedOut) { handleTaskbarAppCommandReply(carriedOut); }));
}

// Follows the same course as a click's reply, with its own error text and its own delay before the
// second refresh.
void TaskbarWindowActions::handleTaskbarAppCommandReply(bool carriedOut)
{
    if (!carriedOut)
        model_.lastError.set(std::string(appCommandUnavailableText));
    playOutcome(carriedOut);
    refreshWindowsAfterReply(commandRefreshDelay);
}

void TaskbarWindowActions::playOutcome(bool succeeded)
{
    if (services_.playOutcomeSound)
        services_.playOutcomeSound(succeeded);
}

// Refreshes at once and, if a delay is given, once more after it; without one there is no second
// refresh.
void TaskbarWindowActions::refreshWindowsAfterReply(std::optional<platform::Duration> again)
{
    windowList_.refreshWindows();
    // The desktop settles a moment after the action; while the first
    // request is still out, the second follows once it is answered.
    if (again)
        mainQueue_->asyncAfter(*again, lifetime_.guard([this] { windowList_.refreshWindows(); }));
}

// Asks the agent for the menu actions of one application or, without an identifier, of every
// application that has a window or is pinned. The set keeps one with several windows, or both open
// and pinned, from being asked for twice.
void TaskbarWindowActions::refreshTaskbarAppMenuActions(const std::optional<std::string>& bundleID)
{
    std::set<std::string, std::less<>> identifiers;
    if (bundleID) {
        identifiers.insert(*bundleID);
    } else {
        for (const VantrelWindowRecord& window : model_.currentWindows.get()) {
            if (window.bundleID)
                identifiers.insert(*window.bundleID);
        }
        for (const std::string& pinned : model_.config.get().taskbar.pinned)
            identifiers.insert(pinned);
    }

    // One reading serves the whole pass, so all identifiers are measured against the same moment.
    const platform::Duration now = services_.scheduler.uptime();
    for (const std::string& identifier : identifiers) {
        const auto last = taskbarMenuActionRefreshDates_.find(identifier);
        // An application asked for at second 100 is skipped until second 108, when the comparison
        // fails and it is asked for again.
        if (last != taskbarMenuActionRefreshDates_.end() && now < last->second + menuActionsInterval)
            continue;
        // Noted before the request goes, so that a slow or failing answer
        // also waits its 8 seconds.
        taskbarMenuActionRefreshDates_[identifier] = now;
        auto data = encoded(vantrel::core::TaskbarAppMenuRequest{std::nullopt, identifier});
        // Only this application is passed over; the rest of the set still gets its requests.
        if (!data)
            continue;
        // The identifier is captured by copy, because the reply does not name its application and
        // the set is gone by the time a later answer arrives.
        services_.windowAgent.connect()->taskbarAppMenuActionsData(
            std::move(*data), lifetime_.guard([this, identifier](std::optional<std::string> reply) {
                handleAppMenuActionsReply(identifier, std::move(reply));
            }));
    }
}

void TaskbarWindowActions::handleAppMenuActionsReply(const std::string& bundleID, std::optional<std::string> data)
{
    // Without an answer the actions stored earlier stay in place.
    if (!data)
        return;
    std::vector<TaskbarAppMenuAction> actions;
    try {
        // Decoded in full before the model is touched, so a malformed reply sets the error text
        // and leaves the stored list whole.
        actions = vantrel::core::decodeTaskbarAppMenuActions(platform::json::Reader(platform::json::parse(*data)));
    } catch (const std::exception& error) {
        model_.lastError.set(std::string(error.what()));
        return;
    }
    // The map is copied, changed in one entry and set as a whole, so the other applications'
    // actions carry over. An empty list in the reply replaces the old entry.
    VantrelSettingsModel::MenuActionMap all = model_.taskbarAppMenuActions.get();
    all[bundleID] = std::move(actions);
    model_.taskbarAppMenuActions.set(std::move(all));
}

// Answers from what the model has stored and sends no request; an application not yet answered for
// gets an empty list, apart from the clipboard entry.
std::vector<TaskbarAppMenuAction> TaskbarWindowActions::appMenuActions(const std::optional<std::string>& bundleID) const
{
    if (!bundleID)
        return {};
    std::vector<TaskbarAppMenuAction> actions;
    const auto& stored = model_.taskbarAppMenuActions.get();
    if (const auto found = stored.find(*bundleID); found != stored.end())
        actions = found->second;
    // Added to the returned copy, never to the stored list, so it cannot pile up and a changed
    // address bar setting shows at the next call.
    if (isFileManager(*bundleID) && model_.config.get().finder.addressBar)
        actions.insert(actions.begin(), openClipboardPathAction());
    return actions;
}

// Accepts the fixed file manager identifier as well as the one the applications snapshot gives for
// it.
bool TaskbarWindowActions::isFileManager(std::string_view bundleID) const
{
    return bundleID == vantrel::core::TaskbarConfig::finderBundleID
        || services_.applications.snapshot()->applicationFor(vantrel::core::TaskbarConfig::finderBundleID) == bundleID;
}

void TaskbarWindowActions::pinTaskbarApp(const std::string& bundleID)
{
    const auto& pinned = model_.config.get().taskbar.pinned;
    // Pinning twice changes nothing, which keeps duplicates out of the list and avoids a needless
    // configuration update.
    if (std::find(pinned.begin(), pinned.end(), bundleID) != pinned.end())
        return;
    // The order is left alone: the new pin takes its place by pin position.
    VantrelConfig changed = model_.config.get();
    changed.taskbar.pinned.push_back(bundleID);
    model_.updateConfig(std::move(changed));
}

// Ends without a change if there is no chooser, the user picks nothing or the choice has no
// application identifier.
void TaskbarWindowActions::chooseAppToPin()
{
    if (!services_.chooseApplication)
        return;
    const auto location = services_.chooseApplication("Choose an app", "Pin App");
    if (!location)
        return;
    if (const auto bundleID = services_.applications.applicationIdentifier(*location))
        pinTaskbarApp(*bundleID);
}

// Collects the titles of the file manager's minimised windows and hands them over with the
// restart. This has to happen first, while the model still lists those windows.
void TaskbarWindowActions::reminimizeFinderWindows()
{
    vantrel::core::ReminimizeWindowsRequest request{std::string(vantrel::core::TaskbarConfig::finderBundleID), {}};
    for (const VantrelWindowRecord& window : model_.currentWindows.get()) {
        if (window.bundleID == request.bundleID && window.isMinimized)
            request.titles.push_back(window.title);
    }
    // The restart is requested even if no window was minimised; the list of titles is then empty.
    if (services_.restartFileManager)
        services_.restartFileManager(std::move(request));
}

} // namespace tervalin::app
