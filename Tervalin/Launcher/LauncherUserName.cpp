// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherUserName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tervalin::app {

// Chooses the name to show from password-database fields, kept apart from the system lookup that
// feeds it: "Guest User,Room 4" gives "Guest User", while ",Room 4" or a blank field gives the
// login name.
std::string launcherUserName(std::string_view loginName, std::string_view gecos)
{
    const std::string_view fullName = gecos.substr(0, gecos.find(','));
    if (fullName.find_first_not_of(" \t") == std::string_view::npos)
        return std::string(loginName);
    return std::string(fullName);
}

std::optional<std::string> currentLauncherUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    // The entry's strings point into the local buffer, so the result must be a copy of its own.
    return launcherUserName(entry.pw_name ? entry.pw_name : "", entry.pw_gecos ? entry.pw_gecos : "");
}

} // namespace tervalin::app
