// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Power/linux/SessionLogout.h"

#include "Platform/DBus/linux/GioBus.h"

#include <array>
#include <functional>
#include <string>

namespace platform {

namespace {

// Logs the user out through the first known session manager that owns its name on the bus. Each
// table row holds what one D-Bus call needs, and logOutThroughSessionManager walks the rows in
// order, checking the owner before calling. The first running manager settles the result, whether
// it accepts or refuses.
struct SessionManager {
    const char* name;
    const char* path;
    // May differ from the bus name, as the ksmserver row shows, so both are kept.
    const char* interface;
    const char* method;
    // The arguments that log out at once, without a dialog, and let the
    // applications save (a new value each call: the call consumes it).
    std::function<GVariant*()> arguments;
};

// GNOME's session manager serves MATE and Cinnamon as well.
const std::array<SessionManager, 5>& sessionManagers()
{
    // Order matters where a desktop owns more than one of these names: the earlier row is used.
    // Each format string must match both the method's signature and the C types passed, hence 1U
    // for "u"; a null stands for a method without arguments.
    static const std::array<SessionManager, 5> managers{{
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout",
         [] { return g_variant_new("(u)", 1U); }},
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.SessionManager", "Logout",
         [] { return g_variant_new("(bb)", FALSE, TRUE); }},
        {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout", [] { return nullptr; }},
        {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout",
         [] { return g_variant_new("(iii)", 0, 0, 0); }},
        {"org.lxqt.session", "/LXQtSession", "org.lxqt.session", "logout", [] { return nullptr; }},
    }};
    return managers;
}

// Limits each owner check: if none of the five gets an answer, the search ends after about 10
// seconds.
constexpr Duration ownerQueryLimit = seconds(2);

} // namespace

PowerResult logOutThroughSessionManager(GDBusConnection* sessionBus, Duration limit)
{
    for (const SessionManager& manager : sessionManagers()) {
        if (!busNameHasOwner(sessionBus, manager.name, ownerQueryLimit))
            continue;
        std::string failure;
        if (callBusMethod(sessionBus, manager.name, manager.path, manager.interface, manager.method,
                          manager.arguments(), nullptr, limit, failure))
            return PowerResult::success();
        // A refusal or timeout ends the search; asking a further manager could start a second
        // logout while the first is still under way.
        return PowerResult::failed(std::string(manager.name) + " refused to log out: " + failure);
    }
    return PowerResult::failed("No session manager runs on the session bus");
}

} // namespace platform
