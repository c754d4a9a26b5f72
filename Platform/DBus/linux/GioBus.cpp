// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/DBus/linux/GioBus.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform {

// Wraps GIO's blocking D-Bus calls so that results come back as owning pointers and errors as
// plain text. A caller opens a connection, then passes it to the call functions; the owner check
// is itself such a call, made to the bus. `failure` is written only when a step fails, so test the
// returned pointer, not the string.
std::string takeGioError(GError* error)
{
    if (error == nullptr)
        return "unknown error";
    // Drops the "GDBus.Error:<name>: " prefix GIO puts before a peer's message, so it must run
    // before the text is copied.
    g_dbus_error_strip_remote_error(error);
    std::string message = error->message;
    g_error_free(error);
    return message;
}

GioBusConnection openMessageBus(GBusType type, const std::string& address, std::string& failure)
{
    GError* error = nullptr;
    GDBusConnection* connection = nullptr;
    if (address.empty()) {
        // A connection of its own, not GIO's shared one, so that closing it
        // here never closes another part's.
        gchar* standard = g_dbus_address_get_for_bus_sync(type, nullptr, &error);
        if (standard == nullptr) {
            failure = takeGioError(error);
            return nullptr;
        }
        // The message-bus flag makes GIO send the Hello call that gives the connection its unique
        // name; the bus serves no other calls before that.
        connection = g_dbus_connection_new_for_address_sync(
            standard,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(standard);
    } else {
        connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    }
    if (connection == nullptr) {
        failure = takeGioError(error);
        return nullptr;
    }
    // With this set, GIO would end the process when the bus closes the connection.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return GioBusConnection(connection);
}

int busTimeoutMilliseconds(Duration timeout)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    // Zero, negative and sub-millisecond durations become 1, because GIO reads -1 as its own
    // default timeout. The upper bound keeps the cast from overflowing.
    return static_cast<int>(std::clamp<long long>(milliseconds, 1, std::numeric_limits<int>::max()));
}

GioVariant callBusMethod(GDBusConnection* connection, const char* name, const char* path, const char* interface,
                         const char* method, GVariant* parameters, const GVariantType* replyType, Duration timeout,
                         std::string& failure, GDBusCallFlags flags)
{
    GError* error = nullptr;
    // A floating `parameters` is consumed by the call, so callers do not free it. A reply of
    // another type than `replyType` arrives as an error.
    GVariant* reply = g_dbus_connection_call_sync(connection, name, path, interface, method, parameters, replyType,
                                                  flags, busTimeoutMilliseconds(timeout), nullptr, &error);
    if (reply == nullptr)
        failure = takeGioError(error);
    return GioVariant(reply);
}

bool busNameHasOwner(GDBusConnection* connection, const char* name, Duration timeout)
{
    std::string failure;
    const GioVariant reply = callBusMethod(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                           G_VARIANT_TYPE("(b)"), timeout, failure);
    // A failed or timed-out call counts as no owner, and its reason is dropped.
    if (!reply)
        return false;
    // GLib writes a gboolean, which is int-sized, so a C++ bool would be overrun here.
    gboolean owned = FALSE;
    g_variant_get(reply.get(), "(b)", &owned);
    return owned != FALSE;
}

} // namespace platform
