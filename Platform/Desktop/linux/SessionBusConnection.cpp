// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/SessionBusConnection.h"

#include <gio/gio.h>

namespace platform {

// Gives up this object's own reference; other holders of the connection keep theirs.
SessionBusConnection::~SessionBusConnection()
{
    if (connection_ != nullptr)
        g_object_unref(connection_);
}

std::optional<std::string> SessionBusConnection::connect()
{
    if (connection_ != nullptr && !g_dbus_connection_is_closed(connection_))
        return std::nullopt;
    // A closed connection cannot be opened again, so it is released and replaced. If the new
    // attempt fails, connection_ becomes null and the next call tries afresh.
    if (connection_ != nullptr)
        g_object_unref(connection_);
    GError* error = nullptr;
    if (address_.empty()) {
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    } else {
        // A message bus expects a client to introduce itself with Hello before anything else; the
        // second flag makes GIO do that.
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ = g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, &error);
    }
    if (connection_ == nullptr)
        return takeErrorMessage(error);
    // The shared session connection would otherwise end the process when the bus closes.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    return std::nullopt;
}

std::string takeErrorMessage(GError* error)
{
    // The text is copied before the error that owns it is freed.
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return message;
}

} // namespace platform
