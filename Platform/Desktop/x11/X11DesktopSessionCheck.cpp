// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11DesktopSessionCheck.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Properties.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Gathers the facts about a desktop session: the two stored strings rule out Wayland first, then a
// fresh connection is asked about XInput 2.2, XTEST, an EWMH window manager and Composite. When
// Wayland is found, or opening the display throws X11Error, the facts go back as they were
// default-constructed.
bool hasExtension(xcb_connection_t* connection, const char* name)
{
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const bool present = reply != nullptr && reply->present != 0;
    std::free(reply);
    return present;
}

// EWMH: the root names a check window, and that window names itself.
bool hasEwmhWindowManager(X11Connection& connection)
{
    const X11Properties properties(connection);
    const auto check = properties.window(connection.root(), "_NET_SUPPORTING_WM_CHECK");
    if (!check || *check == XCB_NONE)
        return false;
    // A window manager that died can leave the root's property behind. Its check window is then
    // gone or no longer names itself, so this second read does not match.
    return properties.window(*check, "_NET_SUPPORTING_WM_CHECK") == check;
}

} // namespace

DesktopSessionFacts X11DesktopSessionCheck::check() const
{
    DesktopSessionFacts facts;
    // XWayland would answer as an X display too, so connecting proves nothing until Wayland is
    // ruled out.
    if (sessionType_ == "wayland" || !waylandDisplay_.empty())
        return facts;
    std::shared_ptr<X11Connection> connection;
    try {
        connection = X11Connection::open(displayName_, std::chrono::seconds(2));
    } catch (const X11Error&) {
        return facts;
    }
    facts.x11Session = true;
    facts.xinput22 = announceXInput2(connection->get()).has_value();
    facts.xtest = hasXTest(connection->get());
    facts.ewmhWindowManager = hasEwmhWindowManager(*connection);
    facts.composite = hasExtension(connection->get(), "Composite");
    return facts;
}

} // namespace platform
