// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/CommandLine.h"

#include <functional>
#include <optional>
#include <string>

namespace tervalin::app {

// The session the application is started in, as the environment and the
// command line name it. Read before the toolkit starts, which would abort
// on a display it cannot open.
struct SessionAtStart {
    // XDG_SESSION_TYPE and WAYLAND_DISPLAY.
    std::string sessionType;
    std::string waylandDisplay;
    // The X display: -display, else DISPLAY.
    std::string display;
    // The toolkit's platform: -platform, else QT_QPA_PLATFORM; empty: its
    // default, X11.
    std::string platform;

    // From this process's environment and `request`.
    static SessionAtStart current(const CommandLineRequest& request);
};

// What the session offers the application.
enum class SessionKind {
    // An X display is named (whether it answers is asked separately).
    x11,
    // The toolkit is told to draw elsewhere (offscreen, say): no display is
    // needed.
    otherPlatform,
    // A Wayland session: XDG_SESSION_TYPE says so, the toolkit is told to
    // use Wayland, or no X display is named while a Wayland one is.
    wayland,
    noDisplay,
};

SessionKind sessionKind(const SessionAtStart& session);

// The one sentence said when the application cannot start in the session,
// with what to do; none when it can. `displayAnswers` is asked only when
// an X display is named.
std::optional<std::string> sessionProblem(const SessionAtStart& session,
                                          const std::function<bool(const std::string& display)>& displayAnswers);

// Whether the named X display accepts a connection within a few seconds;
// the connection is closed at once.
bool x11DisplayAnswers(const std::string& display);

} // namespace tervalin::app
