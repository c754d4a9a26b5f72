// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Power/linux/LogindPower.h"

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/Power/linux/SessionLogout.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

// Carries out power actions by D-Bus calls to logind, or to the session manager for signing out.
// perform() picks the route, and each route opens its own connection, waits for the reply and
// turns an error into a PowerResult with a sentence. Locking takes more steps: find the session,
// ask for the lock, then poll until it is confirmed. The options are const and no connection is
// kept, so calls share no state that changes.
constexpr const char* loginName = "org.freedesktop.login1";
constexpr const char* managerPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
// Plain questions to logind answer at once.
constexpr Duration questionLimit = seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(50);

// A property of a logind session; nothing, with why, when it cannot be read.
GioVariant property(GDBusConnection* bus, const std::string& path, const char* name, std::string& failure)
{
    GioVariant reply = callBusMethod(bus, loginName, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                     g_variant_new("(ss)", sessionInterface, name), G_VARIANT_TYPE("(v)"),
                                     questionLimit, failure);
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // "(v)" unpacks the variant into a reference of its own, so the value outlives the reply. Its
    // type is whatever logind sent; callers check it before reading.
    g_variant_get(reply.get(), "(v)", &value);
    return GioVariant(value);
}

} // namespace

LogindPower::LogindPower(Options options) : options_(std::move(options)) {}

PowerResult LogindPower::perform(PowerAction action)
{
    switch (action) {
    case PowerAction::sleep:
        return callManager("Suspend");
    case PowerAction::restart:
        return callManager("Reboot");
    case PowerAction::shutDown:
        return callManager("PowerOff");
    case PowerAction::lock:
        return lock();
    case PowerAction::signOut: {
        std::string failure;
        // The connection must stay in this scope until the logout call returns, since the callee
        // only borrows the pointer.
        const GioBusConnection bus = openMessageBus(G_BUS_TYPE_SESSION, options_.sessionBusAddress, failure);
        if (!bus)
            return PowerResult::failed("No session bus: " + failure);
        return logOutThroughSessionManager(bus.get(), options_.authorisationLimit);
    }
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return PowerResult::failed("Unknown power action");
}

// `method` must take a single boolean, as Suspend, Reboot and PowerOff do. The long
// authorisationLimit is used because the reply may wait for the user to answer a password prompt.
PowerResult LogindPower::callManager(const char* method)
{
    std::string failure;
    const GioBusConnection bus = openMessageBus(G_BUS_TYPE_SYSTEM, options_.systemBusAddress, failure);
    if (!bus)
        return PowerResult::failed("No system bus: " + failure);
    // true: logind may ask the user to authorise it.
    if (!callBusMethod(bus.get(), loginName, managerPath, managerInterface, method, g_variant_new("(b)", TRUE),
                       nullptr, options_.authorisationLimit, failure,
                       G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION))
        return PowerResult::failed(std::string("logind refused ") + method + ": " + failure);
    return PowerResult::success();
}

PowerResult LogindPower::lock()
{
    std::string failure;
    const GioBusConnection bus = openMessageBus(G_BUS_TYPE_SYSTEM, options_.systemBusAddress, failure);
    if (!bus)
        return PowerResult::failed("No system bus: " + failure);

    // An empty option counts as none, and so does an empty variable. With no option and
    // XDG_SESSION_ID set to "3" the id is "3"; with neither it is "auto".
    std::string id = options_.sessionID.value_or("");
    if (id.empty()) {
        const char* environment = std::getenv("XDG_SESSION_ID");
        id = environment != nullptr && *environment != '\0' ? environment : "auto";
    }
    const GioVariant sessionReply =
        callBusMethod(bus.get(), loginName, managerPath, managerInterface, "GetSession",
                      g_variant_new("(s)", id.c_str()), G_VARIANT_TYPE("(o)"), questionLimit, failure);
    if (!sessionReply)
        return PowerResult::failed("logind knows no session " + id + ": " + failure);
    const gchar* path = nullptr;
    g_variant_get(sessionReply.get(), "(&o)", &path);
    // "&o" lends a pointer into sessionReply; the copy is what the property reads below use.
    const std::string sessionPath = path;
    // "auto" is replaced by the session's real id, so that LockSession is sent for the very
    // session whose LockedHint is polled, and the failure texts can name it.
    if (id == "auto") {
        const GioVariant realID = property(bus.get(), sessionPath, "Id", failure);
        if (!realID || !g_variant_is_of_type(realID.get(), G_VARIANT_TYPE_STRING))
            return PowerResult::failed("logind did not tell the session's id: " + failure);
        id = g_variant_get_string(realID.get(), nullptr);
    }

    if (!callBusMethod(bus.get(), loginName, managerPath, managerInterface, "LockSession",
                       g_variant_new("(s)", id.c_str()), nullptr, options_.authorisationLimit, failure,
                       G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION))
        return PowerResult::failed("logind refused LockSession: " + failure);

    // logind only passes the request on to the screen locker; the screen is
    // locked once the locker says so.
    const auto deadline = std::chrono::steady_clock::now() + options_.lockConfirmation;
    while (true) {
        // Reading comes before the deadline check, so even a zero lockConfirmation gets one look,
        // and a session already locked succeeds at once. An unreadable hint counts as not locked
        // yet and is tried again.
        const GioVariant locked = property(bus.get(), sessionPath, "LockedHint", failure);
        if (locked && g_variant_is_of_type(locked.get(), G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(locked.get()))
            return PowerResult::success();
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        // With the default 3 seconds this gives about 60 reads when logind answers quickly. One
        // slow read may take up to questionLimit, so the whole wait can run past the deadline.
        std::this_thread::sleep_for(lockPoll);
    }
    return PowerResult::failed("No screen locker confirmed the lock of session " + id);
}

} // namespace platform
