// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimApplicationLookup.h"

namespace platform {

SimApplicationLookup::SimApplicationLookup()
{
    // An edit that does nothing still publishes a snapshot, so snapshot() returns a non-null one,
    // marked as read, before anything is installed.
    change([] {});
}

// Applies an edit to the script's state, builds a complete new snapshot from it and swaps that in.
// A published snapshot is not altered again, so readers may keep an older one. Observers are told
// even if the edit changed nothing, as when an unknown application is uninstalled.
void SimApplicationLookup::change(const std::function<void()>& edit)
{
    {
        std::lock_guard lock(mutex_);
        edit();
        auto next = std::make_shared<DesktopEntrySnapshot>();
        next->read = true;
        for (const auto& [id, entry] : installed_) {
            // An unreadable application stays in installed_ and is only left out of the snapshot,
            // so it comes back with its record intact once it is readable again.
            if (!unreadable_.contains(id))
                next->installed.emplace(id, entry);
        }
        for (const std::string& id : unreadable_)
            next->unreadable.emplace(id, "The application's drive is not available");
        next->aliases = aliases_;
        snapshot_ = std::move(next);
    }
    // Runs after the lock is released: a handler that calls snapshot() would otherwise block on
    // mutex_, which is not recursive.
    observers_.notify();
}

void SimApplicationLookup::install(std::string bundleIdentifier, std::string displayName,
                                   std::optional<std::filesystem::path> location, std::string icon)
{
    // Capturing the parameters by reference and moving from them is fine because change() runs the
    // edit before it returns.
    change([&] {
        // The place must be worked out before displayName is moved into the record. "Files" gives
        // "/Applications/Files.app".
        std::filesystem::path place =
            location ? *location : std::filesystem::path("/Applications") / (displayName + ".app");
        // Installing an identifier again replaces its whole record, including a program set
        // earlier.
        installed_[bundleIdentifier] =
            DesktopEntryRecord{bundleIdentifier, std::move(displayName), std::move(place), std::move(icon), true};
    });
}

void SimApplicationLookup::uninstall(std::string_view bundleIdentifier)
{
    change([&] {
        if (const auto found = installed_.find(bundleIdentifier); found != installed_.end())
            installed_.erase(found);
    });
}

void SimApplicationLookup::setUnreadable(std::string_view bundleIdentifier, bool unreadable)
{
    change([&] {
        // An application need not be installed to be unreadable; it is then listed under
        // unreadable alone.
        if (unreadable)
            unreadable_.insert(std::string(bundleIdentifier));
        else if (const auto found = unreadable_.find(bundleIdentifier); found != unreadable_.end())
            unreadable_.erase(found);
    });
}

void SimApplicationLookup::setListed(std::string_view bundleIdentifier, bool listed)
{
    change([&] {
        // The setters for an installed application's details ignore an unknown identifier, so
        // install() has to come first.
        if (const auto found = installed_.find(bundleIdentifier); found != installed_.end())
            found->second.listed = listed;
    });
}

void SimApplicationLookup::setFileManager(std::string_view bundleIdentifier, bool fileManager)
{
    change([&] {
        if (const auto found = installed_.find(bundleIdentifier); found != installed_.end())
            found->second.fileManager = fileManager;
    });
}

void SimApplicationLookup::setProgram(std::string_view bundleIdentifier, std::string program)
{
    change([&] {
        if (const auto found = installed_.find(bundleIdentifier); found != installed_.end())
            found->second.program = std::move(program);
    });
}

void SimApplicationLookup::setContentTypeHandler(std::string identifier, std::string contentType,
                                                 std::optional<std::string> handler)
{
    change([&] { aliases_[std::move(identifier)] = {std::move(contentType), std::move(handler)}; });
}

std::shared_ptr<const DesktopEntrySnapshot> SimApplicationLookup::snapshot() const
{
    // The lock covers only the copying of the pointer; the caller reads the snapshot without it.
    std::lock_guard lock(mutex_);
    return snapshot_;
}

Subscription SimApplicationLookup::observeChanges(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

std::optional<std::string> SimApplicationLookup::applicationIdentifier(const std::filesystem::path& location) const
{
    return snapshot()->identifierAt(location);
}

} // namespace platform
