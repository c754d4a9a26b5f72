// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11RunningApplications.h"

#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/X11/X11PropertyBatch.h"

#include <algorithm>

namespace platform {

// Turns the session's client windows into a list of applications. Each reading takes a window list
// from the shared client list, pairs it with the owners the directory finds, and either folds
// windows of one owner into one application or picks out the windows of one process. The public
// readings go through reply memos, and the read functions behind them do the work when a memo has
// no answer to give. Looking up a process searches the remembered list instead of asking again.
X11RunningApplications::X11RunningApplications(std::shared_ptr<X11ClientList> clients,
                                               std::shared_ptr<X11ApplicationDirectory> directory)
    : clients_(std::move(clients)), directory_(std::move(directory))
{
}

X11RunningApplications::Listing X11RunningApplications::listing(std::vector<xcb_window_t> windows) const
{
    // What is known of windows that have gone is let go on the way.
    directory_->retainOnly(windows);
    // The owners are looked up before the windows are moved into the result; owner i belongs to
    // window i, and the callers index both lists together.
    auto owners = directory_->owners(windows);
    return {std::move(windows), std::move(owners)};
}

std::vector<RunningApplication> X11RunningApplications::applicationsOf(const Listing& listing) const
{
    auto& connection = *clients_->connection();
    auto& atoms = connection.atoms();
    X11PropertyBatch batch(connection);
    // Two properties are asked for each window, even one without an owner, so window i has its
    // type at 2i and its state at 2i + 1: the third window's answers are 4 and 5.
    for (const auto window : listing.windows) {
        batch.add(window, "_NET_WM_WINDOW_TYPE");
        batch.add(window, "_NET_WM_STATE");
    }
    const xcb_atom_t atomType = atoms.get("ATOM");
    const xcb_atom_t skipTaskbar = atoms.get("_NET_WM_STATE_SKIP_TASKBAR");

    std::vector<RunningApplication> applications;
    // Grows in step with applications, so a match's position here is also its application's
    // position there.
    std::vector<X11WindowOwner> owners;
    for (std::size_t index = 0; index < listing.windows.size(); ++index) {
        const auto& owner = listing.owners[index];
        if (!owner)
            continue;
        const auto& types = batch.value(2 * index);
        const auto& states = batch.value(2 * index + 1);
        // A window whose type is missing or unreadable is classified from an empty list of types.
        const auto kind = x11WindowKind(types ? types->values(atomType).value_or(std::vector<std::uint32_t>{})
                                              : std::vector<std::uint32_t>{},
                                        atoms);
        const auto stateList = states ? states->values(atomType) : std::nullopt;
        const bool offTaskbar =
            stateList && std::find(stateList->begin(), stateList->end(), skipTaskbar) != stateList->end();
        const bool regular = (kind == X11WindowKind::normal || kind == X11WindowKind::dialog) && !offTaskbar;

        // One process is one application; windows of no known process are
        // told apart by what they say about themselves.
        const auto known = std::find_if(owners.begin(), owners.end(), [&](const X11WindowOwner& other) {
            return owner->processIdentifier != 0 ? other.processIdentifier == owner->processIdentifier
                                                 : other == *owner;
        });
        if (known != owners.end()) {
            // A later window can only raise the policy: a process whose dock comes first starts as
            // an accessory and turns regular at its first ordinary window, and a panel after that
            // changes nothing.
            auto& application = applications[static_cast<std::size_t>(known - owners.begin())];
            if (regular)
                application.activationPolicy = ApplicationActivationPolicy::regular;
            continue;
        }
        auto application = directory_->application(*owner);
        application.activationPolicy = regular ? ApplicationActivationPolicy::regular
                                               : ApplicationActivationPolicy::accessory;
        applications.push_back(std::move(application));
        owners.push_back(*owner);
    }
    return applications;
}

std::vector<RunningApplication> X11RunningApplications::all() const
{
    // There is one list for the whole session, so the key is a constant; windowsOf keeps an answer
    // for each process instead.
    return all_.get(*clients_->connection(), true, [this] { return readAll(); });
}

std::optional<RunningApplication> X11RunningApplications::frontmost() const
{
    return frontmost_.get(*clients_->connection(), true, [this] { return readFrontmost(); });
}

std::vector<xcb_window_t> X11RunningApplications::windowsOf(pid_t processIdentifier) const
{
    return windowsOf_.get(*clients_->connection(), processIdentifier,
                          [this, processIdentifier] { return readWindowsOf(processIdentifier); });
}

std::vector<RunningApplication> X11RunningApplications::readAll() const
{
    return applicationsOf(listing(clients_->inMappingOrder()));
}

std::optional<RunningApplication> X11RunningApplications::readFrontmost() const
{
    // Asked first, answered by the time the list is.
    X11PropertyBatch root(*clients_->connection());
    const auto activeAsked = clients_->askActiveWindow(root);
    const auto found = listing(clients_->inMappingOrder());
    const auto active = clients_->activeWindowIn(root, activeAsked);
    if (!active)
        return std::nullopt;
    // An active window that is not in the list, or has no known owner, gives no frontmost
    // application.
    const auto at = std::find(found.windows.begin(), found.windows.end(), *active);
    if (at == found.windows.end() || !found.owners[static_cast<std::size_t>(at - found.windows.begin())])
        return std::nullopt;
    const auto& owner = *found.owners[static_cast<std::size_t>(at - found.windows.begin())];
    const auto named = directory_->application(owner);
    // The answer is taken from the folded list, not from the directory's description above,
    // because its activation policy takes account of all the application's windows. Without a
    // process identifier, the bundle identifier and name have to tell which entry is meant.
    for (auto& application : applicationsOf(found)) {
        const bool same = owner.processIdentifier != 0
                              ? application.processIdentifier == owner.processIdentifier
                              : application.processIdentifier == 0 &&
                                    application.bundleIdentifier == named.bundleIdentifier &&
                                    application.localizedName == named.localizedName;
        if (same)
            return application;
    }
    return std::nullopt;
}

std::optional<RunningApplication> X11RunningApplications::withProcess(pid_t processIdentifier) const
{
    // Zero stands for an unknown process, so letting it through would return the first application
    // without a process as if it had been asked for.
    if (processIdentifier <= 0)
        return std::nullopt;
    for (auto& application : all()) {
        if (application.processIdentifier == processIdentifier)
            return application;
    }
    return std::nullopt;
}

std::vector<xcb_window_t> X11RunningApplications::readWindowsOf(pid_t processIdentifier) const
{
    std::vector<xcb_window_t> windows;
    if (processIdentifier <= 0)
        return windows;
    // The stacking order is kept by the loop below, which is what puts the topmost window first in
    // the result.
    const auto found = listing(clients_->frontToBack());
    for (std::size_t index = 0; index < found.windows.size(); ++index) {
        if (found.owners[index] && found.owners[index]->processIdentifier == processIdentifier)
            windows.push_back(found.windows[index]);
    }
    return windows;
}

} // namespace platform
