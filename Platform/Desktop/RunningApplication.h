// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace platform {

// How an application takes part in the desktop: an ordinary one with
// windows on the taskbar, an accessory (panels, a tray icon, no taskbar
// entry), or a background program without any user interface.
enum class ApplicationActivationPolicy { regular, accessory, prohibited };

// One running application as the desktop knows it. Either text can be
// missing: helper programs often have no bundle identifier, some no name.
struct RunningApplication {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    pid_t processIdentifier = 0;
    ApplicationActivationPolicy activationPolicy = ApplicationActivationPolicy::regular;
    // Its windows are hidden as a whole (not minimised one by one).
    bool isHidden = false;
    // The program file the process runs, and the user it runs as, where the
    // desktop can tell.
    std::optional<std::filesystem::path> executable = std::nullopt;
    std::optional<uid_t> userIdentifier = std::nullopt;
    // Its icon as its desktop entry names it: an icon of the theme or a
    // file; nothing when it names none.
    std::optional<std::string> icon = std::nullopt;
    // Set when its windows come from a process of another machine (forwarded
    // over ssh, say), which nothing here can end: that machine's name, or
    // empty when its connection comes from elsewhere without saying from
    // where. `processIdentifier` is 0 then, whatever the window claims.
    std::optional<std::string> remoteMachine = std::nullopt;
    // When the process started (clock ticks after boot), where the desktop
    // can tell: with the pid it names this process for good, so that a
    // later request never reaches a process that took the pid over.
    std::optional<std::uint64_t> startTicks = std::nullopt;

    bool operator==(const RunningApplication&) const = default;
};

} // namespace platform
