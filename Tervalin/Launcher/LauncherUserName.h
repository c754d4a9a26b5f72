// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// The name the launcher's footer shows for an account: the full name of its
// password-database entry (the comment field up to the first comma), or the
// login name when that is empty.
std::string launcherUserName(std::string_view loginName, std::string_view gecos);

// The same for the user this process runs as; nothing when the password
// database does not know the user.
std::optional<std::string> currentLauncherUserName();

} // namespace tervalin::app
