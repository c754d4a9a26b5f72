// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/TestMain/WaitRegistry.h"

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

// A D-Bus service that a test puts on a bus of its own (PrivateSessionBus),
// standing in for a desktop service: it owns its names, serves its objects
// from a thread of its own and hands every method call to the test's
// handler there, which answers through the invocation (or never, as a hung
// service does). Properties are read through the test's getter.
class FakeBusService {
public:
    struct Object {
        std::string path;
        // "<node><interface name='...'>...</interface></node>"
        std::string introspection;
    };
    struct Call {
        std::string path;
        std::string method;
        GVariant* parameters;
        GDBusMethodInvocation* invocation;
        // The caller allowed the service to ask the user to authorise it.
        bool interactive;
    };
    using Handler = std::function<void(const Call&)>;
    // A new value, or none for a property that does not exist.
    using PropertyGetter = std::function<GVariant*(const std::string& path, const std::string& property)>;

    FakeBusService(std::string address, std::vector<std::string> names, std::vector<Object> objects, Handler handler,
                   PropertyGetter properties = {})
        : names_(std::move(names)), objects_(std::move(objects)), handler_(std::move(handler)),
          properties_(std::move(properties))
    {
        std::promise<bool> ready;
        thread_ = std::thread([this, address = std::move(address), &ready] { run(address, ready); });
        auto started = ready.get_future();
        {
            // Not left early: the service's thread still holds the promise.
            // Its calls' own timeouts bound the wait.
            const tervalin::testing::WaitInProgress wait("a fake service's names on its bus",
                                                         callLimit * static_cast<int>(names_.size() + 1), {});
            started_ = started.get();
        }
    }
    ~FakeBusService()
    {
        // The loop is quit from inside itself: a quit that came before the
        // service's thread entered g_main_loop_run would be lost (run marks
        // the loop running as it starts), and the join would wait for ever.
        if (loop_ != nullptr)
            g_main_context_invoke(
                context_,
                [](gpointer loop) {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                loop_);
        thread_.join();
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    bool started() const { return started_; }

private:
    static constexpr std::chrono::milliseconds callLimit{5000};

    void run(const std::string& address, std::promise<bool>& ready)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                             | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GDBusConnection* connection =
            g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        bool ok = connection != nullptr;
        std::vector<GDBusNodeInfo*> nodes;
        static const GDBusInterfaceVTable vtable{&FakeBusService::methodCalled, &FakeBusService::propertyRead, nullptr,
                                                 {}};
        for (const Object& object : objects_) {
            if (!ok)
                break;
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(object.introspection.c_str(), nullptr);
            ok = node != nullptr;
            if (!ok)
                break;
            nodes.push_back(node);
            for (GDBusInterfaceInfo** interface = node->interfaces; ok && *interface != nullptr; ++interface)
                ok = g_dbus_connection_register_object(connection, object.path.c_str(), *interface, &vtable, this,
                                                       nullptr, nullptr)
                  != 0;
        }
        for (const std::string& name : names_) {
            if (!ok)
                break;
            GVariant* owned = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", name.c_str(), 0U), nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<int>(callLimit.count()), nullptr, nullptr);
            ok = owned != nullptr;
            if (owned != nullptr)
                g_variant_unref(owned);
        }
        context_ = context;
        loop_ = g_main_loop_new(context, FALSE);
        ready.set_value(ok);
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        for (GDBusNodeInfo* node : nodes)
            g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static void methodCalled(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeBusService*>(data);
        GDBusMessage* message = g_dbus_method_invocation_get_message(invocation);
        const bool interactive =
            (g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION) != 0;
        self->handler_(Call{path, method, parameters, invocation, interactive});
    }

    static GVariant* propertyRead(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                  const gchar* property, GError** error, gpointer data)
    {
        auto* self = static_cast<FakeBusService*>(data);
        GVariant* value = self->properties_ ? self->properties_(path, property) : nullptr;
        if (value == nullptr)
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
        return value;
    }

    std::vector<std::string> names_;
    std::vector<Object> objects_;
    Handler handler_;
    PropertyGetter properties_;
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    bool started_ = false;
};

} // namespace platform::testing
