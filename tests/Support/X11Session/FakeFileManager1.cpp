// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeFileManager1.h"

#include "tests/Support/TestMain/WaitRegistry.h"

#include <gio/gio.h>

#include <future>
#include <stdexcept>

namespace tervalin::testing {

namespace {

// Serves the org.freedesktop.FileManager1 interface on a bus connection of its own. The
// constructor connects, then starts a thread that registers the object, requests the name and runs
// a main loop; a promise brings the outcome back, and the constructor waits for it. From then on
// calls arrive on that thread, which records them under the mutex that calls() also takes. stop()
// ends the thread first and then lets go of the connection, both for the destructor and for a
// constructor that fails once the thread has started.
constexpr const char* introspection = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

// Frees the error as well, so the caller must not use it afterwards.
std::string takeMessage(GError* error)
{
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return message;
}

} // namespace

void FakeFileManager1::onMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                    GVariant* parameters, GDBusMethodInvocation* invocation, void* self)
{
    Call call{method, {}};
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    // `uris` is a new iterator, freed below, while "&s" lends strings that belong to `parameters`;
    // emplace_back copies them before they go.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    const gchar* uri = nullptr;
    while (g_variant_iter_loop(uris, "&s", &uri))
        call.uris.emplace_back(uri);
    g_variant_iter_free(uris);
    {
        auto* fake = static_cast<FakeFileManager1*>(self);
        std::lock_guard lock(fake->mutex_);
        // Recorded before the reply is sent, so that a client that has its answer finds its call
        // in calls().
        fake->calls_.push_back(std::move(call));
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

FakeFileManager1::FakeFileManager1(const std::string& sessionBusAddress)
{
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        sessionBusAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection_ == nullptr)
        throw std::runtime_error("FakeFileManager1: no bus: " + takeMessage(error));
    g_dbus_connection_set_exit_on_close(connection_, FALSE);

    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<std::string> ready;
    thread_ = std::thread([this, &ready] {
        // GDBus delivers an object's calls to the context that was the thread's default when it
        // was registered, so this has to come before the registration for onMethodCall to run in
        // this loop.
        g_main_context_push_thread_default(context_);
        GError* failure = nullptr;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, &failure);
        static const GDBusInterfaceVTable table{
            reinterpret_cast<GDBusInterfaceMethodCallFunc>(&FakeFileManager1::onMethodCall), nullptr, nullptr, {}};
        // Registered before the name is requested, so that a client that sees the name finds the
        // object there. An id of 0 means failure: the name is then not requested, and `failure`
        // still holds the reason.
        registration_ = node == nullptr ? 0
                                        : g_dbus_connection_register_object(connection_, "/org/freedesktop/FileManager1",
                                                                            node->interfaces[0], &table, this, nullptr,
                                                                            &failure);
        if (node != nullptr)
            g_dbus_node_info_unref(node);
        GVariant* owned = registration_ == 0 ? nullptr
                                             : g_dbus_connection_call_sync(
                                                   connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "RequestName",
                                                   g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                                                   G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                                   &failure);
        guint32 answer = 0;
        if (owned != nullptr) {
            g_variant_get(owned, "(u)", &answer);
            g_variant_unref(owned);
        }
        // 1: the primary owner.
        ready.set_value(owned == nullptr ? takeMessage(failure) : answer == 1 ? "" : "the name is taken");
        // Runs even after a failure, so that stop() can end the thread the same way in both cases.
        g_main_loop_run(loop_);
        g_main_context_pop_thread_default(context_);
    });
    auto answered = ready.get_future();
    std::string failure;
    {
        // Not left early: the service's thread still holds the promise.
        // The name's request times out first.
        const WaitInProgress wait("the fake file manager's name on the bus", std::chrono::milliseconds(10000), {});
        failure = answered.get();
    }
    if (!failure.empty()) {
        // The destructor does not run for a constructor that throws, and destroying a std::thread
        // that is still joinable would end the process.
        stop();
        throw std::runtime_error("FakeFileManager1: " + failure);
    }
}

FakeFileManager1::~FakeFileManager1() { stop(); }

void FakeFileManager1::stop()
{
    if (thread_.joinable()) {
        // A source of the loop's own context: the loop sees it even when it
        // has not started running yet.
        GSource* quit = g_idle_source_new();
        // Called directly from this thread, g_main_loop_quit could come before g_main_loop_run,
        // which would then run without end.
        g_source_set_callback(
            quit,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_, nullptr);
        g_source_attach(quit, context_);
        g_source_unref(quit);
        thread_.join();
    }
    // Only after the join, as the thread sets `registration_` and may be in onMethodCall until
    // then.
    if (registration_ != 0)
        g_dbus_connection_unregister_object(connection_, registration_);
    registration_ = 0;
    if (connection_ != nullptr) {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    connection_ = nullptr;
    if (loop_ != nullptr)
        g_main_loop_unref(loop_);
    loop_ = nullptr;
    if (context_ != nullptr)
        g_main_context_unref(context_);
    context_ = nullptr;
}

std::vector<FakeFileManager1::Call> FakeFileManager1::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

} // namespace tervalin::testing
