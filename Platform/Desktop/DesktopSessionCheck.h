// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace platform {

// What the session offers of what the agents need to do their work: an X11
// session (not Wayland, whose clients cannot watch or post input for other
// clients), XInput 2.2 for raw input under grabs, XTest to post input, an
// EWMH window manager to list, activate and move windows, and Composite for
// window previews.
struct DesktopSessionFacts {
    // A reachable X display in a session that is not Wayland.
    bool x11Session = false;
    bool xinput22 = false;
    bool xtest = false;
    bool ewmhWindowManager = false;
    bool composite = false;

    bool operator==(const DesktopSessionFacts&) const = default;
};

// The pieces that are missing, in the order above, as the user reads them
// ("XTest", "an EWMH window manager"). Without an X11 session nothing else
// can be asked, so that alone is named.
std::vector<std::string> missingDesktopPieces(const DesktopSessionFacts& facts);

// Asks the session afresh at each call. Any thread; it waits for the
// display's answers, so not on the main thread.
class DesktopSessionCheck {
public:
    virtual ~DesktopSessionCheck() = default;
    virtual DesktopSessionFacts check() const = 0;
};

} // namespace platform
