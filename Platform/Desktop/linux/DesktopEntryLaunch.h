// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct _GDesktopAppInfo;

namespace platform {

// What became of starting a desktop entry.
struct DesktopEntryStart {
    bool started = false;
    // The started program's process (the terminal's, for an entry that
    // runs in one); none when the entry was activated over D-Bus, where
    // the bus starts the program, or when it did not start.
    std::optional<pid_t> process;
    // When it did not start: why, in GIO's words.
    std::string failure;
    // It did not start because the entry names no command, and is not one
    // that the bus would start.
    bool noCommand = false;

    friend bool operator==(const DesktopEntryStart&, const DesktopEntryStart&) = default;
};

// Starts desktop entries as the desktop does, through GIO: the Exec line's
// field codes are expanded as freedesktop.org's desktop entry standard says (with
// `uris` for %f %F %u %U), an entry marked Terminal=true runs in the
// terminal GIO finds for it, and a DBusActivatable one is activated on the
// session bus (its Activate or Open). A started program is nobody's child
// to reap, runs in a session of its own, reads nothing and writes to
// /dev/null, and begins with every signal unblocked and at its default
// action (child_signals). Blocks until the program was started or the
// activation sent: never call on a main thread. Any thread.
//
// The one way this system starts a desktop entry or a default handler.
DesktopEntryStart startDesktopEntry(_GDesktopAppInfo* entry, const std::vector<std::string>& uris);

// The entry at `location`, with `arguments` after everything its Exec line
// names, each one argument as it is (never read by a shell). An entry
// started with arguments always runs its Exec line, and its %k names no
// file then.
DesktopEntryStart startDesktopEntry(const std::filesystem::path& location, const std::vector<std::string>& uris,
                                    const std::vector<std::string>& arguments = {});

} // namespace platform
