// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

// Which applications the window agent may list and act on: ordinary
// applications of this user, never the system's own programs (the
// application, the agents, the extension) and never the desktop's own
// furniture (dock, panels, notification centre).
//
// The system's own programs are recognised by their bundle identifier (the
// application's own, or one beginning with "com.caldremon.tervalin.", in any
// letter case) and, so that no process escapes the rule by what it calls
// itself, by an executable that is exactly one of the programs of the
// program folder; anything else there or beside it, and whatever else lies
// under the same prefix (/usr), is an ordinary program. The agent's own
// process is refused whatever the desktop tells of it, so that its panels
// (the switcher, the previews, the snapping outline) never list themselves,
// also where it runs outside an installation.
class ApplicationFilter {
public:
    static constexpr std::string_view ownBundleIdentifier = "com.caldremon.tervalin";

    // `ownProgramFolder`: the program folder this agent runs from (none
    // outside one); `user`: the user this agent serves; `ownProcess`: the
    // agent's process.
    ApplicationFilter(const std::optional<std::filesystem::path>& ownProgramFolder, uid_t user, pid_t ownProcess);

    bool isListable(const platform::RunningApplication& application) const;

    // Whether a window-server entry's application name is one of the
    // desktop's own (the window server, the dock), trimmed and in any case.
    static bool isRefusedWindowServerName(std::string_view appName);

    // Trimmed of white space and new lines at both ends, lowercased.
    static std::string folded(std::string_view text);

private:
    bool isOwnExecutable(const std::filesystem::path& executable) const;

    const std::vector<std::filesystem::path> ownPrograms_;
    const uid_t user_;
    const pid_t ownProcess_;
};

} // namespace tervalin::window_agent
