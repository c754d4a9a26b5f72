// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/SessionAtStart.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"

#include <chrono>
#include <cstdlib>

namespace tervalin::app {

namespace {

// An unset variable and one set to nothing both come back as "", so the callers test empty()
// alone. The null check has to stay: building a std::string from a null pointer is undefined.
std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// "xcb" of "xcb:option=1" and of a list of choices "xcb;wayland": the
// toolkit tries the first one first.
std::string firstPlatformName(const std::string& platform)
{
    // Without a separator find_first_of gives npos, and substr then returns the whole name.
    return platform.substr(0, platform.find_first_of(";:"));
}

} // namespace

SessionAtStart SessionAtStart::current(const CommandLineRequest& request)
{
    // An option that is given wins even when its value is empty: the environment is used only when
    // the option is absent.
    return SessionAtStart{environmentValue("XDG_SESSION_TYPE"), environmentValue("WAYLAND_DISPLAY"),
                          request.display.value_or(environmentValue("DISPLAY")),
                          request.platform.value_or(environmentValue("QT_QPA_PLATFORM"))};
}

SessionKind sessionKind(const SessionAtStart& session)
{
    const std::string platform = firstPlatformName(session.platform);
    // Tested before the display, because a Wayland session can name an X display too: sessionType
    // "wayland" with display ":0" is still wayland.
    if (session.sessionType == "wayland" || platform.starts_with("wayland"))
        return SessionKind::wayland;
    // Comes before the display test, so "offscreen" needs no display, and with ":0" named it still
    // gives otherPlatform.
    if (!platform.empty() && platform != "xcb")
        return SessionKind::otherPlatform;
    if (!session.display.empty())
        return SessionKind::x11;
    return session.waylandDisplay.empty() ? SessionKind::noDisplay : SessionKind::wayland;
}

std::optional<std::string> sessionProblem(const SessionAtStart& session,
                                          const std::function<bool(const std::string& display)>& displayAnswers)
{
    switch (sessionKind(session)) {
    case SessionKind::x11:
        if (displayAnswers(session.display))
            return std::nullopt;
        return "Tervalin cannot open the X display \"" + session.display
             + "\": start it in an X11 desktop session, or name a display that runs with DISPLAY or -display.";
    case SessionKind::otherPlatform:
        return std::nullopt;
    case SessionKind::wayland:
        return "Tervalin needs an X11 session and this is a Wayland session: log out, choose an Xorg session on the "
               "login screen (such as \"GNOME on Xorg\"), and log in again.";
    case SessionKind::noDisplay:
        break;
    }
    return "Tervalin needs an X11 display and none is named: start it in an X11 desktop session, or name a display "
           "with DISPLAY or -display.";
}

bool x11DisplayAnswers(const std::string& display)
{
    try {
        // The result is not kept: only whether open throws within its three seconds matters.
        // Exceptions other than X11Error pass on to the caller.
        platform::X11Connection::open(display, std::chrono::seconds(3));
        return true;
    } catch (const platform::X11Error&) {
        return false;
    }
}

} // namespace tervalin::app
