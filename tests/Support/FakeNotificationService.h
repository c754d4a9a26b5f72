// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/FakeBusService.h"

#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform::testing {

// The desktop's notification service (org.freedesktop.Notifications) on a
// test's bus: it keeps the title and text of every notice it is given, and
// tells its name (GetServerInformation).
class FakeNotificationService {
public:
    struct Notice {
        std::string title;
        std::string text;

        // Both fields must match, so a test can compare the whole of notices() with the list it
        // expects, order and repeats included.
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    // The address is kept besides being handed to the service, because heardEverythingFrom() opens
    // a connection of its own with it. The handler runs on the service's thread, and it has to
    // answer each call itself or the sender would wait until its timeout.
    explicit FakeNotificationService(const std::string& busAddress)
        : busAddress_(busAddress),
          service_(busAddress, {"org.freedesktop.Notifications"},
                   {{"/org/freedesktop/Notifications",
                     "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
                     "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
                     "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
                     "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
                     "<arg type='u' direction='out'/></method>"
                     "<method name='GetServerInformation'><arg type='s' direction='out'/>"
                     "<arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>"
                     "</method></interface></node>"}},
                   [this](const FakeBusService::Call& call) {
                       // The introspection above declares just two methods and GDBus turns away
                       // others, so whatever is not this one is a Notify with the declared
                       // argument types.
                       if (call.method == "GetServerInformation") {
                           g_dbus_method_invocation_return_value(
                               call.invocation, g_variant_new("(ssss)", "Tervalin tests", "Tervalin", "1", "1.2"));
                           return;
                       }
                       const gchar* title = nullptr;
                       const gchar* text = nullptr;
                       // Counted from 0, the arguments start s, u, s, s, s, so 3 and 4 are both
                       // strings. "&s" borrows from the call's parameters: the pointers must be
                       // copied before the invocation is answered, which push_back does by
                       // building strings.
                       g_variant_get_child(call.parameters, 3, "&s", &title);
                       g_variant_get_child(call.parameters, 4, "&s", &text);
                       {
                           std::lock_guard lock(mutex_);
                           notices_.push_back({title, text});
                       }
                       // Answered after the notice is stored, so a sender that has its reply can
                       // rely on notices() holding it. The number is 1 for every notice and cannot
                       // tell two of them apart.
                       g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(u)", 1U));
                   })
    {
    }

    // Settled once the constructor returns. False means the bus, the object or the name could not
    // be had, and no notice will arrive.
    bool started() const { return service_.started(); }

    // A copy, taken under the lock because the service's thread may be appending. It does not grow
    // afterwards: ask again to see later notices.
    std::vector<Notice> notices() const
    {
        std::lock_guard lock(mutex_);
        return notices_;
    }

    // Whether notices() holds every notice that the process `pid`, which has
    // ended, sent: the bus holds no connection of it any more (the bus
    // passes on what a connection sent before it lets the connection go),
    // and the service has answered a call sent after that, which it takes
    // after everything the bus passed on to it before.
    bool heardEverythingFrom(pid_t pid) const
    {
        // A private connection, so closing it below disturbs no other user of the bus. mutex_ is
        // not held anywhere in this method: the handler needs it to store a notice, and would
        // otherwise block the very answer awaited here.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            busAddress_.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (bus == nullptr)
            return false;
        // Blocks for up to 10 seconds per call and gives null on an error or a timeout. Without
        // the no-auto-start flag, a call to a name nobody owns could make the bus launch a real
        // notification service.
        const auto call = [bus](const char* destination, const char* path, const char* interface, const char* method,
                                GVariant* parameters) {
            return g_dbus_connection_call_sync(bus, destination, path, interface, method, parameters, nullptr,
                                               G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr, nullptr);
        };
        bool connected = false;
        if (GVariant* names = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "ListNames", nullptr)) {
            GVariantIter* iterator = nullptr;
            g_variant_get(names, "(as)", &iterator);
            for (const gchar* name = nullptr; !connected && g_variant_iter_next(iterator, "&s", &name);) {
                // Each connection has one unique name such as ":1.7"; names such as
                // "org.freedesktop.Notifications" are further names of the same connections and
                // would only ask twice.
                if (name[0] != ':')
                    continue;
                GVariant* process = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                         "GetConnectionUnixProcessID", g_variant_new("(s)", name));
                // A connection that closed after the names were listed has no process to report
                // any more, so it does not count as connected.
                if (process == nullptr)
                    continue;
                guint32 owner = 0;
                g_variant_get(process, "(u)", &owner);
                // The connection made here is in the list too, so `pid` must be another process:
                // the test's own would be found connected each time.
                connected = static_cast<pid_t>(owner) == pid;
                g_variant_unref(process);
            }
            g_variant_iter_free(iterator);
            g_variant_unref(names);
        } else {
            // Without the list nothing is known about the process, so it counts as connected and
            // the result stays false.
            connected = true;
        }
        bool answered = false;
        // Asked only once the process is gone: an earlier answer could overtake notices still on
        // their way. The handler stores a notice before it returns, so this answer comes after the
        // earlier ones are in notices_.
        if (!connected) {
            GVariant* information = call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                         "org.freedesktop.Notifications", "GetServerInformation", nullptr);
            answered = information != nullptr;
            if (information != nullptr)
                g_variant_unref(information);
        }
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        // False means "not known yet" as much as "no": the process is still connected, the names
        // could not be listed, or the service did not answer.
        return answered;
    }

private:
    const std::string busAddress_;
    // Guards notices_, which the service's thread writes and the test's thread reads; mutable so
    // that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<Notice> notices_;
    // Last: its thread hands the calls to the members above.
    FakeBusService service_;
};

} // namespace platform::testing
