// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace platform {

// What the desktop's notification service shows: how a program tells the
// user something where it has no window to say it in (inside a file
// manager, or once it has ended).
struct DesktopNotice {
    std::string title;
    std::string text;

    friend bool operator==(const DesktopNotice&, const DesktopNotice&) = default;
};

// Hands the notice, as a warning under Tervalin's name, to the notification
// service of the session bus (org.freedesktop.Notifications), over a
// connection of its own. No answer is awaited: once the call is written the
// bus delivers it, also after this program has ended. Blocks while it
// connects; nothing once it is written, else why not.
std::optional<std::string> showDesktopNotice(const DesktopNotice& notice);

} // namespace platform
