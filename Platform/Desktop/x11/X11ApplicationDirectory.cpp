// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"

#include "Platform/ProcessTable/linux/ProcStartTicks.h"
#include "Platform/X11/X11PropertyBatch.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/res.h>

namespace platform {

namespace {

// Works out which process, and which installed application, stands behind an X window. Owners are
// resolved in batches from the server's answer, window properties and /proc, then cached by window
// until the caller says which windows remain. An owner is turned into an application record
// through the desktop entry index, which is scanned again when a lookup fails and the last scan is
// old enough. The cache and the index have separate locks, so a slow scan does not hold up owner
// lookups.
std::string hostName()
{
    // Zeroed and one byte longer than the length passed on, so the name is terminated even if
    // gethostname cuts it off.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Takes the first id that is marked as a local process and carries a value. No reply and a reply
// without such an id both give nothing; the caller tells them apart by the reply itself.
std::optional<pid_t> pidFromServer(const xcb_res_query_client_ids_reply_t* reply)
{
    if (reply == nullptr)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(it.data) > 0)
            return static_cast<pid_t>(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

// WM_CLIENT_MACHINE names this host: the same name, the same name with a
// domain after it (or before it, the other way round), or the loopback.
bool namesThisHost(const std::string& machine, const std::string& host)
{
    if (machine == host || machine == "localhost")
        return true;
    // Compares up to the first dot: desk.lan and desk both give desk. A name without a dot is
    // taken whole, since find then returns npos.
    const auto firstPart = [](const std::string& name) { return name.substr(0, name.find('.')); };
    // Without the check, an unknown host name would equal a machine name that starts with a dot.
    return !host.empty() && firstPart(machine) == firstPart(host);
}

// A window stays with the process that made it.
void readProcess(X11WindowOwner& owner)
{
    // Owners on another machine have no process here to read.
    if (owner.processIdentifier <= 0)
        return;
    const std::string process = "/proc/" + std::to_string(owner.processIdentifier);
    std::error_code error;
    // The link may be unreadable, for instance for another user's process; the executable then
    // stays unset and the remaining fields are still read.
    const auto executable = std::filesystem::read_symlink(process + "/exe", error);
    if (!error)
        owner.executable = executable;
    struct stat status {};
    if (::stat(process.c_str(), &status) == 0)
        owner.userIdentifier = status.st_uid;
    // The start time tells this process from a later one that gets the same identifier, which
    // X11ApplicationControl relies on before it signals.
    owner.startTicks = processStartTicks(owner.processIdentifier);
}

} // namespace

X11ApplicationDirectory::X11ApplicationDirectory(std::shared_ptr<X11Connection> connection)
    : X11ApplicationDirectory(std::move(connection), DesktopEntryIndex::scan())
{
}

// An index passed in counts as scanned now, so even a failed lookup keeps it unchanged until
// rescanInterval has passed.
X11ApplicationDirectory::X11ApplicationDirectory(std::shared_ptr<X11Connection> connection, DesktopEntryIndex index)
    : connection_(std::move(connection)), properties_(*connection_), hostName_(hostName()), index_(std::move(index)),
      scanned_(std::chrono::steady_clock::now())
{
}

std::optional<X11WindowOwner> X11ApplicationDirectory::owner(xcb_window_t window)
{
    // front() is valid because owners returns exactly one element per window asked for.
    return owners(std::vector<xcb_window_t>{window}).front();
}

// The result runs parallel to windows, position by position, duplicates included. mutex_ is held
// only around the cache, not while waiting for the server, so two threads may resolve the same
// window at once; the later one overwrites the earlier.
std::vector<std::optional<X11WindowOwner>> X11ApplicationDirectory::owners(const std::vector<xcb_window_t>& windows)
{
    std::vector<xcb_window_t> unknown;
    {
        std::lock_guard lock(mutex_);
        for (const auto window : windows) {
            // A window stored without an owner counts as known too, and is not asked about again
            // until retainOnly drops it.
            if (owners_.count(window) == 0)
                unknown.push_back(window);
        }
    }
    if (!unknown.empty()) {
        // The server knows which process made the window's connection; the
        // window's own word (_NET_WM_PID) counts only when the server cannot
        // tell and the window comes from this machine.
        xcb_connection_t* c = connection_->get();
        X11PropertyBatch batch(*connection_);
        std::vector<xcb_res_query_client_ids_cookie_t> servers;
        // All requests go out before the first reply is awaited, which costs about one round trip
        // for the batch instead of one for each window.
        for (const auto window : unknown) {
            const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            servers.push_back(xcb_res_query_client_ids(c, 1, &spec));
            // The order of these four calls fixes the slots read below: the window at index 2 has
            // its class in slot 8, its pid in 9, its GTK id in 10 and its machine in 11.
            batch.add(window, "WM_CLASS");
            batch.add(window, "_NET_WM_PID");
            batch.add(window, "_GTK_APPLICATION_ID");
            batch.add(window, "WM_CLIENT_MACHINE");
        }
        const xcb_atom_t utf8 = connection_->atoms().get("UTF8_STRING");
        const xcb_atom_t cardinal = connection_->atoms().get("CARDINAL");
        std::vector<std::optional<X11WindowOwner>> found;
        for (std::size_t index = 0; index < unknown.size(); ++index) {
            // Fetched before the window can be skipped, so that no reply is left waiting in the
            // connection.
            const auto serverReply = x11Reply(xcb_res_query_client_ids_reply(c, servers[index], nullptr));
            const auto server = pidFromServer(serverReply.get());
            const auto& windowClass = batch.value(4 * index);
            const auto& ownPid = batch.value(4 * index + 1);
            const auto& gtkId = batch.value(4 * index + 2);
            const auto& machine = batch.value(4 * index + 3);
            // With neither a class nor a pid there is nothing to go by. The empty element keeps
            // found aligned with unknown.
            if (!windowClass && !ownPid) {
                found.emplace_back();
                continue;
            }
            X11WindowOwner owner;
            owner.windowClass = windowClass ? windowClass->windowClass() : std::nullopt;
            owner.gtkApplicationId = gtkId ? gtkId->text(utf8) : std::nullopt;
            // A window forwarded from another machine (ssh -X) comes through a
            // local process, the ssh client, which the server names: that
            // process is not the application, and no process here is. A
            // connection the server knows is not local (over TCP) proves
            // nothing by the pid the window claims.
            const auto machineName = machine ? machine->text(utf8) : std::nullopt;
            const auto items = ownPid ? ownPid->values(cardinal) : std::nullopt;
            // The order decides. On host desk, a window naming laptop is remote even if the server
            // reports process 812. Without a foreign name, 812 is taken. A reply without a pid
            // gives an empty machine name, meaning remote but unnamed, and only when there is no
            // reply at all does the window's own pid count.
            if (machineName && !machineName->empty() && !namesThisHost(*machineName, hostName_))
                owner.remoteMachine = *machineName;
            else if (server)
                owner.processIdentifier = *server;
            else if (serverReply)
                owner.remoteMachine = std::string();
            else if (items && !items->empty())
                owner.processIdentifier = static_cast<pid_t>(items->front());
            readProcess(owner);
            found.push_back(std::move(owner));
        }
        // Taken again only to store the results, after all waiting and reading of /proc is done.
        std::lock_guard lock(mutex_);
        for (std::size_t index = 0; index < unknown.size(); ++index)
            owners_[unknown[index]] = std::move(found[index]);
    }
    std::vector<std::optional<X11WindowOwner>> result;
    result.reserve(windows.size());
    std::lock_guard lock(mutex_);
    for (const auto window : windows) {
        // Another thread may have called retainOnly since the results were stored, so a window can
        // be missing here and then has no owner.
        const auto known = owners_.find(window);
        result.push_back(known != owners_.end() ? known->second : std::nullopt);
    }
    return result;
}

void X11ApplicationDirectory::retainOnly(const std::vector<xcb_window_t>& windows)
{
    const std::set<xcb_window_t> kept(windows.begin(), windows.end());
    std::lock_guard lock(mutex_);
    // X servers can reuse the id of a destroyed window, and a new window must not inherit the old
    // owner. An empty list clears the cache.
    std::erase_if(owners_, [&](const auto& entry) { return kept.count(entry.first) == 0; });
}

// Looks only at cached owners and asks the server nothing, so a window never passed to owners is
// not found. The order is that of the cache, not the stacking order.
std::vector<xcb_window_t> X11ApplicationDirectory::knownWindowsOf(pid_t processIdentifier)
{
    std::vector<xcb_window_t> windows;
    std::lock_guard lock(mutex_);
    for (const auto& [window, owner] : owners_) {
        if (owner && owner->processIdentifier == processIdentifier)
            windows.push_back(window);
    }
    return windows;
}

RunningApplication X11ApplicationDirectory::application(const X11WindowOwner& owner) const
{
    RunningApplication application;
    application.processIdentifier = owner.processIdentifier;
    application.remoteMachine = owner.remoteMachine;
    if (owner.windowClass) {
        // Without a matching entry the class name serves as both identifier and name; without a
        // class both keep their defaults.
        if (const auto entry = entryFor(*owner.windowClass, owner.gtkApplicationId)) {
            application.bundleIdentifier = entry->id;
            application.localizedName = entry->name;
            application.icon = entry->icon;
        } else if (!owner.windowClass->className.empty()) {
            application.bundleIdentifier = owner.windowClass->className;
            application.localizedName = owner.windowClass->className;
        }
    }
    application.executable = owner.executable;
    application.userIdentifier = owner.userIdentifier;
    application.startTicks = owner.startTicks;
    return application;
}

// Returns a copy, because a later scan replaces index_ and would leave a pointer into it dangling.
std::optional<DesktopEntry> X11ApplicationDirectory::entry(const std::string& id) const
{
    std::lock_guard lock(indexMutex_);
    if (const auto* found = index_.byId(id))
        return *found;
    const auto now = std::chrono::steady_clock::now();
    // Limits scans to one per rescanInterval, however many unknown ids are asked for in between.
    if (now - scanned_ < rescanInterval)
        return std::nullopt;
    index_ = DesktopEntryIndex::scan();
    scanned_ = now;
    const auto* found = index_.byId(id);
    return found ? std::optional(*found) : std::nullopt;
}

std::optional<DesktopEntry> X11ApplicationDirectory::entryFor(const X11WindowClass& windowClass,
                                                              const std::optional<std::string>& gtkId) const
{
    // Held through a scan as well, so threads that miss at the same time wait and then find the
    // fresh index instead of scanning again.
    std::lock_guard lock(indexMutex_);
    if (const auto* entry = index_.match(windowClass.instance, windowClass.className, gtkId))
        return *entry;
    // An application installed since the last scan.
    const auto now = std::chrono::steady_clock::now();
    if (now - scanned_ < rescanInterval)
        return std::nullopt;
    index_ = DesktopEntryIndex::scan();
    // Shared with entry, so a scan started by either lookup postpones the next one for both.
    scanned_ = now;
    const auto* entry = index_.match(windowClass.instance, windowClass.className, gtkId);
    return entry ? std::optional(*entry) : std::nullopt;
}

} // namespace platform
