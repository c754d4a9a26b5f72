// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopNotice.h"

#include "Platform/DBus/linux/GioBus.h"

namespace platform {

// Queues one Notify call on a session bus connection of its own and blocks until it is flushed,
// returning the text of whichever step failed, connecting or writing.
std::optional<std::string> showDesktopNotice(const DesktopNotice& notice)
{
    std::string failure;
    const GioBusConnection bus = openMessageBus(G_BUS_TYPE_SESSION, {}, failure);
    if (!bus)
        return failure;
    // g_variant_new consumes both builders when it fills the "as" and "a{sv}" places, so neither
    // is cleared by hand. That holds because no return lies between here and the call.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(2));
    // Without a callback the call goes out marked as expecting no reply.
    g_dbus_connection_call(bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify",
                           g_variant_new("(susssasa{sv}i)", "Tervalin", 0U, "dialog-warning", notice.title.c_str(),
                                         notice.text.c_str(), &actions, &hints, -1),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    GError* error = nullptr;
    // The call above only queues the message, so this flush is what gets it written before the
    // connection is released. An error reply from the service goes unseen.
    if (!g_dbus_connection_flush_sync(bus.get(), nullptr, &error))
        return takeGioError(error);
    return std::nullopt;
}

} // namespace platform
