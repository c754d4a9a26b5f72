// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarWindowList.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tervalin::app {

using platform::ApplicationLookupStatus;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelWindowRecord;

namespace {

constexpr std::string_view pinnedItemPrefix = "pinned:";

} // namespace

TaskbarWindowList::TaskbarWindowList(VantrelSettingsModel& model, TaskbarServices& services)
    : applications(services.applications.snapshot()), model_(model), services_(services),
      mainQueue_(services.scheduler.mainQueue())
{
    applicationsObserver_ = services_.applications.observeChanges(mainQueue_, lifetime_.guard([this] {
        applications.set(services_.applications.snapshot());
    }));
}

void TaskbarWindowList::refreshWindows()
{
    if (!requestWindowList())
        refreshAgain_ = true;
}

void TaskbarWindowList::refreshWindowsIfChanged()
{
    if (!std::exchange(detailsChanged_, false) && listCurrent_)
        return;
    refreshWindows();
}

bool TaskbarWindowList::requestWindowList()
{
    const auto token = windowRefresh_.begin(services_.scheduler.uptime(), replyDeadline);
    if (!token)
        return false;
    // A request that stays unanswered drops the connection, so that the next
    // one is made on a fresh one; the list stays as it was.
    mainQueue_->asyncAfter(replyDeadline, lifetime_.guard([this, token = *token] {
        if (!windowRefresh_.expire(token, services_.scheduler.uptime()))
            return;
        services_.windowAgent.invalidate();
        listCurrent_ = false;
        requestFinished();
    }));
    services_.windowAgent.connect()->currentWindowsData(
        lifetime_.guard([this, token = *token](std::optional<std::string> data) {
            applyWindowList(std::move(data), token);
        }));
    return true;
}

void TaskbarWindowList::requestFinished()
{
    if (std::exchange(refreshAgain_, false))
        requestWindowList();
}

void TaskbarWindowList::applyWindowList(std::optional<std::string> data, const std::string& token)
{
    // Late, or for an older request: whatever it says is out of date.
    if (!windowRefresh_.accept(token, services_.scheduler.uptime()))
        return;
    // Whatever the answer, the request is over; a change the desktop
    // announced meanwhile asks again once this answer is applied.
    struct FinishLater {
        TaskbarWindowList& list;
        ~FinishLater() { list.requestFinished(); }
    } finish{*this};
    // No data: the agent refused or could not be reached.
    listCurrent_ = false;
    if (!data)
        return;
    std::vector<VantrelWindowRecord> windows;
    try {
        windows = vantrel::core::decodeWindowRecords(platform::json::Reader(platform::json::parse(*data)));
    } catch (const std::exception& error) {
        model_.lastError.set(std::string(error.what()));
        return;
    }
    listCurrent_ = true;
    // An unchanged list is not published again: nothing redraws for it.
    if (windows != model_.currentWindows.get())
        model_.currentWindows.set(std::move(windows));
    if (listApplied_)
        listApplied_();
    // The first list after launch never prunes: the desktop may still be
    // settling then.
    if (didInitialWindowRefresh_)
        pruneUninstalledPins();
    else
        didInitialWindowRefresh_ = true;
}

void TaskbarWindowList::pruneUninstalledPins()
{
    const VantrelConfig& current = model_.config.get();
    const platform::DesktopEntrySnapshot& installed = *applications.get();
    std::vector<std::string> kept;
    std::set<std::string, std::less<>> dropped;
    for (const std::string& bundleID : current.taskbar.pinned) {
        // Only a lookup that is sure drops a pin: an application on a drive
        // that is away, or in the middle of an update, keeps its place.
        if (installed.lookUp(bundleID).status == ApplicationLookupStatus::notInstalled)
            dropped.insert(bundleID);
        else
            kept.push_back(bundleID);
    }
    if (dropped.empty())
        return;

    // Only the dropped pins' own "pinned:" entries go. A bare key stays: the
    // application may still run without a desktop entry, and it keeps the
    // place the user gave it.
    auto isDroppedPinKey = [&](const std::string& key) {
        return key.starts_with(pinnedItemPrefix)
            && dropped.contains(std::string_view(key).substr(pinnedItemPrefix.size()));
    };
    VantrelConfig changed = current;
    changed.taskbar.pinned = std::move(kept);
    std::erase_if(changed.taskbar.order, isDroppedPinKey);
    std::vector<std::string> arrangement = model_.taskbarItemOrder.get();
    if (std::erase_if(arrangement, isDroppedPinKey) > 0)
        model_.taskbarItemOrder.set(std::move(arrangement));
    model_.updateConfig(std::move(changed));
}

bool TaskbarWindowList::isInstalled(const std::string& bundleID) const
{
    return applications.get()->lookUp(bundleID).status == ApplicationLookupStatus::installed;
}

std::vector<TaskbarWindowGroup> TaskbarWindowList::taskbarWindowGroups() const
{
    return groupTaskbarWindows(model_.currentWindows.get(), model_.config.get().taskbar.pinned);
}

std::vector<std::string> TaskbarWindowList::pinnedBundleIDsWithoutWindows() const
{
    return taskbarPinsWithoutWindows(model_.currentWindows.get(), model_.config.get().taskbar.pinned,
                                     [this](const std::string& bundleID) { return isInstalled(bundleID); });
}

std::vector<TaskbarItem> TaskbarWindowList::taskbarItems() const
{
    return orderTaskbarItems(pinnedBundleIDsWithoutWindows(), taskbarWindowGroups(), model_.taskbarItemOrder.get());
}

void TaskbarWindowList::snapshotTaskbarItemOrder()
{
    std::vector<std::string> keys;
    for (const TaskbarItem& item : taskbarItems())
        keys.push_back(item.orderKey());
    model_.taskbarItemOrder.set(std::move(keys));
}

void TaskbarWindowList::moveTaskbarItem(const std::string& from, const std::string& to)
{
    // A drop names the items it saw when the drag began; one that is gone
    // since (its last window closed, its pin removed) moves nothing.
    const std::vector<TaskbarItem> items = taskbarItems();
    auto isCurrent = [&](const std::string& key) {
        return std::any_of(items.begin(), items.end(), [&](const TaskbarItem& item) { return item.orderKey() == key; });
    };
    if (!isCurrent(from) || !isCurrent(to))
        return;
    std::vector<std::string> order = model_.taskbarItemOrder.get();
    if (moveTaskbarOrderKey(order, from, to))
        model_.taskbarItemOrder.set(std::move(order));
}

void TaskbarWindowList::saveTaskbarItemOrder()
{
    if (model_.config.get().taskbar.order == model_.taskbarItemOrder.get())
        return;
    VantrelConfig changed = model_.config.get();
    changed.taskbar.order = model_.taskbarItemOrder.get();
    model_.updateConfig(std::move(changed));
}

std::string TaskbarWindowList::appDisplayName(const std::string& bundleID) const
{
    const platform::ApplicationLookupResult found = applications.get()->lookUp(bundleID);
    if (found.status != ApplicationLookupStatus::installed)
        return bundleID;
    if (!found.displayName.empty())
        return found.displayName;
    const std::string stem = found.location.stem().string();
    return stem.empty() ? bundleID : stem;
}

std::string TaskbarWindowList::appIconName(const std::string& bundleID) const
{
    const platform::ApplicationLookupResult found = applications.get()->lookUp(bundleID);
    return found.status == ApplicationLookupStatus::installed ? found.icon : std::string();
}

TaskbarInsets TaskbarWindowList::taskbarReservedInsets(const std::optional<std::string>& displayID,
                                                       const std::vector<std::string>& availableDisplayIDs) const
{
    if (!displayID)
        return {};
    using vantrel::core::TaskbarLayout;
    const VantrelConfig& current = model_.config.get();
    return {0, TaskbarLayout::reservedLeftInset(*displayID, current, availableDisplayIDs),
            TaskbarLayout::reservedBottomInset(*displayID, current, availableDisplayIDs),
            TaskbarLayout::reservedRightInset(*displayID, current, availableDisplayIDs)};
}

} // namespace tervalin::app
