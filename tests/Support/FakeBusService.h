#pragma once

#include <gio/gio.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

namespace platform::testing {

// A service of the test's own on a bus (see PrivateSessionBus): it owns a
// name and serves one object with one interface from a thread of its own,
// handing every method call to `handle`, which answers the invocation.
// Gone, with its name, when it goes.
class FakeBusService {
public:
    // The method's name, its arguments, and the invocation to answer.
    using Handler = std::function<void(const std::string& method, GVariant* parameters, GDBusMethodInvocation*)>;

    FakeBusService(const std::string& address, const std::string& name, const std::string& objectPath,
                   const std::string& interfaceXml, Handler handle)
        : handle_(std::move(handle))
    {
        std::promise<bool> ready;
        thread_ = std::thread([&] { run(address, name, objectPath, interfaceXml, ready); });
        started_ = ready.get_future().get();
    }
    ~FakeBusService()
    {
        if (loop_ != nullptr)
            g_main_loop_quit(loop_);
        thread_.join();
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    // Whether it owns its name and serves its object.
    bool started() const { return started_; }

private:
    void run(const std::string& address, const std::string& name, const std::string& objectPath,
             const std::string& interfaceXml, std::promise<bool>& ready)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GDBusConnection* connection =
            g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(("<node>" + interfaceXml + "</node>").c_str(), nullptr);
        bool ok = connection != nullptr && node != nullptr;
        if (ok) {
            static const GDBusInterfaceVTable vtable{&FakeBusService::methodCalled, nullptr, nullptr, {}};
            ok = g_dbus_connection_register_object(connection, objectPath.c_str(), node->interfaces[0], &vtable, this,
                                                   nullptr, nullptr) != 0;
            GVariant* owned = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", name.c_str(), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            ok = ok && owned != nullptr;
            if (owned != nullptr)
                g_variant_unref(owned);
        }
        loop_ = g_main_loop_new(context, FALSE);
        ready.set_value(ok);
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (node != nullptr)
            g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static void methodCalled(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer userdata)
    {
        static_cast<FakeBusService*>(userdata)->handle_(method, parameters, invocation);
    }

    Handler handle_;
    std::thread thread_;
    GMainLoop* loop_ = nullptr;
    bool started_ = false;
};

} // namespace platform::testing
