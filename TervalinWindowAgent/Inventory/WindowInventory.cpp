// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/WindowInventory.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Desktop/WindowServerList.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::VantrelWindowRecord;

namespace {

// Windows smaller than this are tool strips and badges, not windows.
constexpr double smallestWidth = 80;
constexpr double smallestHeight = 60;

// The limits themselves pass: a window of 80 by 60 is kept, one of 79 by 60 is not.
bool isLargeEnough(const Rect& bounds) { return bounds.width() >= smallestWidth && bounds.height() >= smallestHeight; }

// Overlapping by more than an edge.
bool intersects(const Rect& a, const Rect& b)
{
    // The comparisons are strict, so a window starting at x 1920 does not intersect a display that
    // ends at 1920.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

} // namespace

// The working values of one build.
struct WindowInventory::Build {
    // A point on the scheduler's uptime clock, not a length of time.
    platform::Duration deadline{};
    std::optional<pid_t> frontmostPID;
    // Read once, so that every step that looks up an application in this build sees the same ones.
    std::vector<platform::RunningApplication> running;
    WindowServerSnapshot server;
    std::vector<VantrelWindowRecord> records;
    // Ids that must not be added again. It also holds on-screen windows that the filters left out
    // of records.
    std::set<std::uint32_t> listed;
    // Numbers Accessibility reported in this build, whether the window was minimised or not.
    std::set<std::uint32_t> observed;
    // Applications whose walk was begun, even if it gave no windows or was cut short by the
    // deadline.
    std::set<pid_t> walked;
    // Minimised windows without a number, waiting for a made-up one.
    struct Unnumbered {
        // A position in records, not a reference, because records may reallocate as it grows. It
        // stays right as long as records is only appended to until the ids are filled in.
        std::size_t index;
        platform::AccessibilityElement element;
    };
    std::vector<Unnumbered> unnumbered;
    // Their applications and titles: the window server lists the same
    // windows off screen.
    std::multiset<std::pair<pid_t, std::string>> unnumberedTitles;

    std::optional<platform::RunningApplication> application(pid_t pid) const
    {
        for (const auto& candidate : running) {
            if (candidate.processIdentifier == pid)
                return candidate;
        }
        return std::nullopt;
    }
};

// The filter gets this process's own user and process ids. The display lookup keeps references to
// the controller's backends, which must outlive this object.
WindowInventory::WindowInventory(WindowAgentController& controller)
    : controller_(controller), filter_(controller.backends().ipcEnvironment.programFolder, ::getuid(), ::getpid()),
      displays_(controller.backends().displays, controller.backends().pointer)
{
}

std::vector<VantrelWindowRecord> WindowInventory::currentInventory(bool includeMinimized)
{
    return readInventory(includeMinimized).windows;
}

// Builds the list in stages: the server's on-screen windows, then the minimised ones, then one
// entry per application if nothing was found, and last the ordering. It also hands back the
// server's bounds and the applications it read, so a caller need not ask for them again.
InventoryReading WindowInventory::readInventory(bool includeMinimized)
{
    const auto& backends = controller_.backends();
    auto& access = controller_.accessibility();
    Build build;
    build.deadline = backends.scheduler.uptime() + accessibilityBudget;
    access.setInventoryDeadline(build.deadline);
    // The budget ends with the build, however it ends.
    struct DeadlineReset {
        AccessibilityAccess& access;
        ~DeadlineReset() { access.setInventoryDeadline(std::nullopt); }
    } reset{access};

    // Read before the server's list, because readWindowServerList marks the frontmost windows
    // while it reads.
    if (const auto frontmost = backends.workspace.frontmostApplication())
        build.frontmostPID = frontmost->processIdentifier;
    const auto config = controller_.currentConfig();
    const bool allSpaces = config.altTab.scope == vantrel::core::AltTabScope::allSpaces;
    build.running = backends.workspace.runningApplications();

    // Off-screen windows are asked for only when the list covers all spaces; the other scopes have
    // no use for them.
    std::uint32_t options = platform::WindowListOptions::excludeDesktopElements;
    if (!allSpaces)
        options |= platform::WindowListOptions::onScreenOnly;
    build.server = readWindowServerList(
        backends.windowServer.copyWindowInfo(options), [&build](pid_t pid) { return build.application(pid); },
        build.frontmostPID);
    // All on-screen candidates count as listed before any filter runs, so a window refused below
    // for its size or display cannot come back through the minimised walk.
    for (const auto& candidate : build.server.onScreen)
        build.listed.insert(candidate.record.windowID);

    // Stays empty for the other scopes, and also when no display is found; the intersection test
    // below then lets everything through.
    std::optional<Rect> reference;
    if (config.altTab.scope == vantrel::core::AltTabScope::display)
        reference = displays_.referenceDisplayBounds(build.server.onScreen);
    for (const auto& candidate : build.server.onScreen) {
        // A window whose process is not among the running applications is left out, as nothing
        // could then tell whether it may be listed.
        if (isLargeEnough(candidate.bounds) && build.application(candidate.record.processID) &&
            isListableApplication(*build.application(candidate.record.processID)) &&
            !ApplicationFilter::isRefusedWindowServerName(candidate.record.appName) &&
            (!reference || intersects(candidate.bounds, *reference)))
            build.records.push_back(candidate.record);
    }
    // Records run front to back here, so the first frontmost one is the top window that passed the
    // filters. This has to come before the minimised windows are added, since those of the
    // frontmost application carry the same mark, and before the ordering, which puts the noted
    // window first.
    const auto front = std::find_if(build.records.begin(), build.records.end(),
                                    [](const VantrelWindowRecord& record) { return record.isFrontmost; });
    if (front != build.records.end())
        noteMostRecentlyUsed(front->windowID);

    if (includeMinimized && allSpaces)
        addMinimizedWindows(build);
    // Also reached when there were windows but the filters refused them all.
    if (build.records.empty())
        build.records = appLevelInventory(build.frontmostPID);
    InventoryReading reading;
    reading.windows =
        orderedInventory(std::move(build.records), config.altTab.order == vantrel::core::AltTabOrder::mru);
    // Bounds are given for all candidates, including those the filters kept out of the list.
    for (const auto* list : {&build.server.onScreen, &build.server.offScreen}) {
        for (const auto& candidate : *list)
            reading.serverBounds.emplace(candidate.record.windowID, candidate.bounds);
    }
    // Moved only now, because the lookups of the stages above read from it.
    reading.running = std::move(build.running);
    return reading;
}

// Walks the applications through Accessibility first, then gives made-up ids to the windows
// without a number, and last adds what only the server knows. The order matters: the ids need
// every observed number, and the server's windows are checked against what the walk found.
void WindowInventory::addMinimizedWindows(Build& build)
{
    const auto& clock = controller_.backends().scheduler;
    for (const auto& application : build.running) {
        if (!isListableApplication(application))
            continue;
        // Running out of time ends the walk but keeps what was found; the applications not reached
        // are left to addOffScreenWindows.
        if (clock.uptime() >= build.deadline)
            break;
        build.walked.insert(application.processIdentifier);
        walkApplication(build, application);
    }
    // An application not walked this time (gone, unlistable, or past the
    // budget) has its titled off-screen windows listed instead.
    std::erase_if(axTrustedPIDs_, [&build](pid_t pid) { return build.walked.count(pid) == 0; });

    // Gathered after the whole walk, so a made-up id cannot collide with a number that a later
    // application reports. The server's numbers include windows that never became candidates.
    std::set<std::uint32_t> taken = build.server.numbers;
    taken.insert(build.listed.begin(), build.listed.end());
    taken.insert(build.observed.begin(), build.observed.end());
    SyntheticWindowIDs::Build made(syntheticIDs_, std::move(taken));
    for (const auto& window : build.unnumbered) {
        auto& record = build.records[window.index];
        // The title must be the one set during the walk, as idFor matches by it when the element
        // is new.
        record.windowID = made.idFor(window.element, record.processID, record.title);
        build.listed.insert(record.windowID);
    }
    addOffScreenWindows(build);
}

void WindowInventory::walkApplication(Build& build, const platform::RunningApplication& application)
{
    const auto& clock = controller_.backends().scheduler;
    auto& access = controller_.accessibility();
    const pid_t pid = application.processIdentifier;
    const auto windows = access.windows(access.applicationElement(pid));
    // No answer leaves the records and the trust in this application as they were, though it still
    // counts as walked.
    if (!windows)
        return;
    for (const auto& window : *windows) {
        if (clock.uptime() >= build.deadline)
            return;
        const auto number = access.windowID(window);
        if (number) {
            // Noted before the minimised test, so that a window known not to be minimised is not
            // listed as such by addOffScreenWindows when it is merely off screen.
            build.observed.insert(*number);
            // One number is enough to trust the application: its off-screen windows that
            // Accessibility does not report are then left out. The insert succeeds only the first
            // time, which keeps the notice from repeating with each inventory.
            if (axTrustedPIDs_.insert(pid).second) {
                const auto name = application.bundleIdentifier.value_or(application.localizedName.value_or("?"));
                vantrel::core::VantrelLogger::windowAgent().notice("Accessibility window ids observed for " + name +
                                                                   " — ghost-pruning enabled for it");
            }
        }
        if (!access.minimized(window))
            continue;
        if (number && build.listed.count(*number) != 0)
            continue;
        VantrelWindowRecord record;
        // Zero only holds the place until addMinimizedWindows fills in a made-up id.
        record.windowID = number.value_or(0);
        record.processID = pid;
        record.bundleID = application.bundleIdentifier;
        record.appName = application.localizedName.value_or("Unknown App");
        record.title = access.title(window).value_or(application.localizedName.value_or("Window"));
        record.isMinimized = true;
        record.isFrontmost = build.frontmostPID == pid;
        if (number) {
            build.listed.insert(*number);
        } else {
            // The size before the push below is the index this record is about to get.
            build.unnumbered.push_back({build.records.size(), window});
            // The title is copied here, before the record is moved away.
            build.unnumberedTitles.emplace(pid, record.title);
        }
        build.records.push_back(std::move(record));
    }
}

// For applications whose Accessibility windows tell no numbers, the window
// server's titled off-screen windows stand in for their minimised ones, but
// never list a second time a minimised window Accessibility found.
void WindowInventory::addOffScreenWindows(Build& build)
{
    for (const auto& candidate : build.server.offScreen) {
        const auto id = candidate.record.windowID;
        const auto application = build.application(candidate.record.processID);
        // A title of its own is required because the fallback titles from readWindowServerList
        // would make an application's hidden helper windows look like real ones.
        if (!candidate.hasRealTitle || build.listed.count(id) != 0 || build.observed.count(id) != 0 ||
            axTrustedPIDs_.count(candidate.record.processID) != 0 || !isLargeEnough(candidate.bounds) ||
            !application || !isListableApplication(*application) ||
            ApplicationFilter::isRefusedWindowServerName(candidate.record.appName))
            continue;
        // Found through Accessibility already, under a made-up id.
        const auto same = build.unnumberedTitles.find({candidate.record.processID, candidate.record.title});
        // Each match uses up one title. With two unnumbered windows called "Untitled", two such
        // server entries are passed over and a third is listed.
        if (same != build.unnumberedTitles.end()) {
            build.unnumberedTitles.erase(same);
            continue;
        }
        build.listed.insert(id);
        build.records.push_back(candidate.record);
    }
}

std::vector<VantrelWindowRecord> WindowInventory::appLevelInventory(std::optional<pid_t> frontmostPID) const
{
    std::vector<VantrelWindowRecord> records;
    for (const auto& application : controller_.backends().workspace.runningApplications()) {
        if (!isListableApplication(application))
            continue;
        VantrelWindowRecord record;
        // With no window to name, the process identifier stands in as the id, so it must not be
        // taken for a window server number.
        record.windowID = static_cast<std::uint32_t>(application.processIdentifier);
        record.processID = application.processIdentifier;
        record.bundleID = application.bundleIdentifier;
        record.appName = application.localizedName.value_or("Unknown App");
        // cardTitle knows this title and shows the application's name in its place.
        record.title = std::string(appLevelFallbackTitle);
        record.isFrontmost = frontmostPID == application.processIdentifier;
        records.push_back(std::move(record));
    }
    return records;
}

// Takes the remembered ids in order, then the remaining records as they came, and makes the result
// the new memory. With 7, 3, 9 remembered and records 3, 5, 7, the order becomes 7, 3, 5 and so
// does the memory.
std::vector<VantrelWindowRecord> WindowInventory::orderedInventory(std::vector<VantrelWindowRecord> records,
                                                                   bool mostRecentlyUsedFirst)
{
    // In this order the memory is not rewritten either.
    if (!mostRecentlyUsedFirst)
        return records;
    std::vector<VantrelWindowRecord> ordered;
    ordered.reserve(records.size());
    std::vector<bool> taken(records.size(), false);
    for (const auto id : mostRecentlyUsed_) {
        for (std::size_t index = 0; index < records.size(); ++index) {
            // taken lets a record be placed once only, and keeps the second loop from adding it
            // again.
            if (!taken[index] && records[index].windowID == id) {
                taken[index] = true;
                ordered.push_back(records[index]);
                break;
            }
        }
    }
    for (std::size_t index = 0; index < records.size(); ++index) {
        if (!taken[index])
            ordered.push_back(std::move(records[index]));
    }
    // Windows that are gone leave the memory.
    mostRecentlyUsed_.clear();
    for (const auto& record : ordered) {
        // The cap limits only what is remembered; the returned list is never cut short.
        if (mostRecentlyUsed_.size() == mostRecentlyUsedCapacity)
            break;
        mostRecentlyUsed_.push_back(record.windowID);
    }
    return ordered;
}

// Requests that arrive while a build is waiting or running join it instead of starting another, so
// one build answers them all.
void WindowInventory::requestInventory(Reply reply)
{
    bool first = false;
    {
        std::lock_guard lock(repliesMutex_);
        // An empty queue means that no job is under way, as runInventoryJob empties it only when
        // its build has ended.
        first = replies_.empty();
        replies_.push_back(std::move(reply));
    }
    // Submitted after the lock is released, because the job takes the same mutex.
    if (first)
        controller_.submitBackground("Inventory", [this] { runInventoryJob(); });
}

// The waiting requests leave with the build however it ends, so the next
// request starts a build of its own; those of a build that fails are
// dropped, which answers each with nothing.
void WindowInventory::runInventoryJob()
{
    std::vector<Reply> replies;
    auto takeReplies = [&] {
        std::lock_guard lock(repliesMutex_);
        replies.swap(replies_);
    };
    std::vector<VantrelWindowRecord> records;
    try {
        // Built without the lock held, so new requests can still join in the meantime.
        records = currentInventory(true);
    } catch (...) {
        takeReplies();
        throw;
    }
    takeReplies();
    // Called outside the lock, so a reply may itself request another inventory.
    for (const auto& reply : replies)
        reply(records);
}

void WindowInventory::noteMostRecentlyUsed(std::uint32_t windowID)
{
    std::erase(mostRecentlyUsed_, windowID);
    mostRecentlyUsed_.push_back(windowID);
    // Turning the reversed range by one brings the last element to the front: 3, 7, 9 becomes 9,
    // 3, 7. The push above makes sure there is an element to move.
    std::rotate(mostRecentlyUsed_.rbegin(), mostRecentlyUsed_.rbegin() + 1, mostRecentlyUsed_.rend());
    if (mostRecentlyUsed_.size() > mostRecentlyUsedCapacity)
        mostRecentlyUsed_.resize(mostRecentlyUsedCapacity);
}

bool WindowInventory::minimizeAllWindows(pid_t processIdentifier)
{
    const auto application = runningApplication(processIdentifier);
    // The process is looked up and filtered afresh, so an identifier whose application has quit or
    // may not be listed is refused.
    if (!application || !isListableApplication(*application))
        return false;
    auto& access = controller_.accessibility();
    const auto windows = access.windows(access.applicationElement(processIdentifier));
    if (!windows)
        return false;
    bool minimized = false;
    for (const auto& window : *windows)
        minimized = access.setMinimized(window, true) || minimized;
    return minimized;
}

std::optional<platform::RunningApplication> WindowInventory::firstRunningApplication(
    const std::optional<std::string>& bundleID) const
{
    // Without this test an absent identifier would equal that of the first application that has
    // none.
    if (!bundleID)
        return std::nullopt;
    for (const auto& application : controller_.backends().workspace.runningApplications()) {
        if (application.bundleIdentifier == bundleID)
            return application;
    }
    return std::nullopt;
}

std::optional<platform::RunningApplication> WindowInventory::runningApplication(pid_t processIdentifier) const
{
    for (const auto& application : controller_.backends().workspace.runningApplications()) {
        if (application.processIdentifier == processIdentifier)
            return application;
    }
    return std::nullopt;
}

bool WindowInventory::isListableApplication(const platform::RunningApplication& application) const
{
    return filter_.isListable(application);
}

// Trims the title but keeps its case, and uses the application's name where the title is blank or
// is the one appLevelInventory fills in. " Notes\n" gives "Notes".
std::string WindowInventory::cardTitle(const VantrelWindowRecord& record)
{
    constexpr std::string_view whitespace = " \t\n\r\v\f";
    const auto first = record.title.find_first_not_of(whitespace);
    if (first == std::string::npos)
        return record.appName;
    const auto trimmed = record.title.substr(first, record.title.find_last_not_of(whitespace) - first + 1);
    return trimmed == appLevelFallbackTitle ? record.appName : trimmed;
}

} // namespace tervalin::window_agent
