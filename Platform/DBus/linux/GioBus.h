// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {

struct GObjectRelease {
    void operator()(gpointer object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};
using GioBusConnection = std::unique_ptr<GDBusConnection, GObjectRelease>;

struct GVariantRelease {
    void operator()(GVariant* value) const
    {
        if (value != nullptr)
            g_variant_unref(value);
    }
};
using GioVariant = std::unique_ptr<GVariant, GVariantRelease>;

// The message of a GLib error, which is freed; "unknown error" for none.
std::string takeGioError(GError* error);

// A new connection of its own to the message bus at `address`, or with an
// empty address to the standard bus of `type` (the user's session bus, the
// machine's system bus). The program goes on when the bus goes away.
// Nothing, with why in `failure`, when it cannot connect.
GioBusConnection openMessageBus(GBusType type, const std::string& address, std::string& failure);

// Whether some peer owns the name now; a name that would only be started on
// demand is not.
bool busNameHasOwner(GDBusConnection* connection, const char* name, Duration timeout);

// A method call that waits for its answer at most `timeout`; the reply, or
// nothing with the bus's reason in `failure`.
GioVariant callBusMethod(GDBusConnection* connection, const char* name, const char* path, const char* interface,
                         const char* method, GVariant* parameters, const GVariantType* replyType, Duration timeout,
                         std::string& failure, GDBusCallFlags flags = G_DBUS_CALL_FLAGS_NONE);

// The bus's timeout in milliseconds for a duration, at least 1.
int busTimeoutMilliseconds(Duration timeout);

} // namespace platform
