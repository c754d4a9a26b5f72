// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/DesktopEntrySnapshot.h"

namespace platform {

// Answers from records already in memory, telling a lasting "not installed" from a passing
// "failed". An identifier that is an alias is first turned into its handler's, then both kinds go
// through the same entry lookup, which tries the most definite record first.
ApplicationLookupResult DesktopEntrySnapshot::lookUp(std::string_view id) const
{
    if (id.empty() || id.find('/') != std::string_view::npos)
        return ApplicationLookupResult::notInstalled();
    const auto alias = aliases.find(id);
    if (alias == aliases.end())
        return lookUpEntry(id);

    // The identifier names a role, which some application always fills once
    // the desktop is set up; an unset or stale association is a passing
    // state, never the role's application gone.
    const Alias& role = alias->second;
    if (!role.handler)
        return ApplicationLookupResult::failed("No application opens " + role.contentType);
    ApplicationLookupResult result = lookUpEntry(*role.handler);
    // Only this status is rewritten; an installed or failed result passes through with its own
    // details.
    if (result.status == ApplicationLookupStatus::notInstalled)
        return ApplicationLookupResult::failed("The application that opens " + role.contentType + " ("
                                               + *role.handler + ") is not installed");
    return result;
}

// Resolves aliases only: a plain application identifier gives nothing, even when it is installed.
std::optional<std::string> DesktopEntrySnapshot::applicationFor(std::string_view id) const
{
    const auto alias = aliases.find(id);
    if (alias == aliases.end() || !alias->second.handler || !installed.contains(*alias->second.handler))
        return std::nullopt;
    return alias->second.handler;
}

ApplicationLookupResult DesktopEntrySnapshot::lookUpEntry(std::string_view id) const
{
    // Must come first, or the still empty records would report every application as not installed.
    if (!read)
        return ApplicationLookupResult::failed("The installed applications are still being read");
    if (const auto found = installed.find(id); found != installed.end()) {
        const DesktopEntryRecord& entry = found->second;
        return {ApplicationLookupStatus::installed, entry.location, entry.name, {}, entry.icon};
    }
    // Checked before the unreadable records, so a known deletion is not reported as a passing
    // failure.
    if (deleted.contains(id))
        return ApplicationLookupResult::notInstalled();
    if (const auto found = unreadable.find(id); found != unreadable.end())
        return ApplicationLookupResult::failed(found->second);
    // An entry in an unreadable folder may exist unseen: with the prefix "kde-",
    // "kde-konsole.desktop" fails with that folder's reason.
    for (const auto& [prefix, why] : unreadableFolders) {
        if (id.starts_with(prefix))
            return ApplicationLookupResult::failed(why);
    }
    return ApplicationLookupResult::notInstalled();
}

// Compares paths by spelling alone, without touching the disk: "/usr/share/../share/a.desktop"
// matches "/usr/share/a.desktop", but a symbolic link does not match its target.
std::optional<std::string> DesktopEntrySnapshot::identifierAt(const std::filesystem::path& location) const
{
    const std::filesystem::path wanted = location.lexically_normal();
    for (const auto& [id, entry] : installed) {
        if (entry.location.lexically_normal() == wanted)
            return id;
    }
    return std::nullopt;
}

} // namespace platform
