#include "Platform/Desktop/sim/SimApplicationLookup.h"

namespace platform {

void SimApplicationLookup::install(std::string bundleIdentifier, std::string displayName,
                                   std::optional<std::filesystem::path> location, std::string icon)
{
    std::lock_guard lock(mutex_);
    std::filesystem::path place = location ? *location : std::filesystem::path("/Applications") / (displayName + ".app");
    installed_[std::move(bundleIdentifier)] = Entry{std::move(displayName), std::move(place), std::move(icon)};
}

void SimApplicationLookup::uninstall(std::string_view bundleIdentifier)
{
    std::lock_guard lock(mutex_);
    if (const auto found = installed_.find(bundleIdentifier); found != installed_.end())
        installed_.erase(found);
}

void SimApplicationLookup::setUnreadable(std::string_view bundleIdentifier, bool unreadable)
{
    std::lock_guard lock(mutex_);
    unreadable_[std::string(bundleIdentifier)] = unreadable;
}

ApplicationLookupResult SimApplicationLookup::lookUpApplication(std::string_view bundleIdentifier) const
{
    std::lock_guard lock(mutex_);
    ++lookups_;
    if (const auto found = unreadable_.find(bundleIdentifier); found != unreadable_.end() && found->second)
        return ApplicationLookupResult::failed("The application's drive is not available");
    const auto found = installed_.find(bundleIdentifier);
    if (found == installed_.end())
        return ApplicationLookupResult::notInstalled();
    return {ApplicationLookupStatus::installed, found->second.location, found->second.displayName, {},
            found->second.icon};
}

std::optional<std::string> SimApplicationLookup::applicationIdentifier(const std::filesystem::path& location) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [identifier, entry] : installed_) {
        if (entry.location == location)
            return identifier;
    }
    return std::nullopt;
}

int SimApplicationLookup::lookupCount() const
{
    std::lock_guard lock(mutex_);
    return lookups_;
}

} // namespace platform
