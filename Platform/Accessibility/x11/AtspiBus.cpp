// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/x11/AtspiBus.h"

#ifdef TERVALIN_TEST_HOOKS
#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/Foundation/Log/Logger.h"

#include <fstream>
#include <string_view>
#include <thread>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <gio/gio.h>
#include <sys/stat.h>

namespace platform {

namespace {

int milliseconds(Duration timeout)
{
    const auto count = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    return static_cast<int>(std::clamp<std::int64_t>(count, 1, 60'000));
}

constexpr auto clientFlags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);

// The session's bus: the one its environment names, else the user's bus in
// the runtime directory. Never one started for the asking (as GLib does
// without either, by running dbus-launch): no application of the session is
// on a bus that did not exist, and every question would start a process.
std::optional<std::string> sessionBus()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return std::nullopt;
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return std::nullopt;
    return "unix:path=" + socket;
}

// Asked on a connection of our own, which closes when done: the process's
// shared session connection would end the process should the bus go.
std::optional<std::string> busAddress(const std::optional<std::string>& sessionBusAddress, Duration timeout)
{
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return address;
    const auto sessionAddress = sessionBusAddress ? sessionBusAddress : sessionBus();
    if (!sessionAddress)
        return std::nullopt;
    GDBusConnection* session =
        g_dbus_connection_new_for_address_sync(sessionAddress->c_str(), clientFlags, nullptr, nullptr, nullptr);
    if (session == nullptr)
        return std::nullopt;
    GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                  "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                  G_DBUS_CALL_FLAGS_NONE, milliseconds(timeout), nullptr, nullptr);
    g_dbus_connection_close_sync(session, nullptr, nullptr);
    g_object_unref(session);
    if (reply == nullptr)
        return std::nullopt;
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    std::optional<std::string> result;
    if (address != nullptr && *address != '\0')
        result = address;
    g_variant_unref(reply);
    return result;
}

#ifdef TERVALIN_TEST_HOOKS

// End-to-end tests have a call to an application whose process is stopped
// say so and wait, before it goes out, until the program is told to end
// (TERVALIN_TEST_ACCESSIBILITY_CALL_HOLD=1; a minute at most), and only then
// wait its caller's limit for the answer: a logout's SIGTERM reaches the
// program in the middle of the call however busy the machine is, and the
// call and the end keep their own limits. Only a test build reads it.
bool testHoldsCallsToStoppedApplications()
{
    static const bool asked = [] {
        const char* value = std::getenv("TERVALIN_TEST_ACCESSIBILITY_CALL_HOLD");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return asked;
}

bool processIsStopped(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size()
           && (line[close + 2] == 'T' || line[close + 2] == 't');
}

void holdTheCallWhereTestsAsk(const AtspiObject& object, std::optional<pid_t> process, const char* method,
                              Duration timeout)
{
    if (!testHoldsCallsToStoppedApplications() || !process || !processIsStopped(*process))
        return;
    static const Logger logger("com.caldremon.tervalin.platform", "accessibility");
    logger.notice(std::string("A call of ") + method + " to " + object.busName + " (process "
                  + std::to_string(*process) + "), which is stopped, is held until the program is told to end, "
                  + "as a test asked; then it waits up to " + std::to_string(milliseconds(timeout)) + " ms");
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ProcessEnding::stopSignalCame() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

#endif

} // namespace

AtspiBus::AtspiBus(std::optional<std::string> sessionBusAddress) : sessionBusAddress_(std::move(sessionBusAddress)) {}

AtspiBus::~AtspiBus()
{
    if (connection_ != nullptr)
        g_object_unref(connection_);
}

GDBusConnection* AtspiBus::connection(Duration timeout)
{
    std::lock_guard lock(mutex_);
    if (connection_ != nullptr && g_dbus_connection_is_closed(connection_)) {
        g_object_unref(connection_);
        connection_ = nullptr;
        processes_.clear();
    }
    if (connection_ == nullptr) {
        const auto address = busAddress(sessionBusAddress_, timeout);
        if (!address)
            return nullptr;
        connection_ = g_dbus_connection_new_for_address_sync(address->c_str(), clientFlags, nullptr, nullptr, nullptr);
        if (connection_ == nullptr)
            return nullptr;
        // Losing the bus must not end this process.
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
    }
    return G_DBUS_CONNECTION(g_object_ref(connection_));
}

GVariant* AtspiBus::call(const AtspiObject& object, const char* interface, const char* method, GVariant* parameters,
                         const char* replyType, Duration timeout)
{
#ifdef TERVALIN_TEST_HOOKS
    {
        std::optional<pid_t> process;
        {
            std::lock_guard lock(mutex_);
            if (const auto known = processes_.find(object.busName); known != processes_.end())
                process = known->second;
        }
        holdTheCallWhereTestsAsk(object, process, method, timeout);
    }
#endif
    GDBusConnection* bus = connection(timeout);
    if (bus == nullptr) {
        if (parameters != nullptr)
            g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, object.busName.c_str(), object.path.c_str(), interface, method,
                                                  parameters, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, milliseconds(timeout), nullptr,
                                                  nullptr);
    g_object_unref(bus);
    return reply;
}

std::vector<AtspiObject> AtspiBus::applicationsOf(pid_t processIdentifier, Duration timeout)
{
    std::vector<AtspiObject> found;
    const AtspiObject busDaemon{"org.freedesktop.DBus", "/org/freedesktop/DBus"};
    GVariant* names = call(busDaemon, "org.freedesktop.DBus", "ListNames", nullptr, "(as)", timeout);
    if (names == nullptr)
        return found;
    GVariantIter* iterator = nullptr;
    g_variant_get(names, "(as)", &iterator);
    const gchar* name = nullptr;
    std::vector<std::string> unknown;
    {
        std::lock_guard lock(mutex_);
        std::map<std::string, pid_t> current;
        while (g_variant_iter_loop(iterator, "&s", &name)) {
            // Applications answer on their unique names.
            if (name[0] != ':')
                continue;
            const auto known = processes_.find(name);
            if (known != processes_.end())
                current.insert(*known);
            if (known == processes_.end())
                unknown.emplace_back(name);
            else if (known->second == processIdentifier)
                found.push_back({name, "/org/a11y/atspi/accessible/root"});
        }
        // Names that went with their connections are forgotten.
        processes_ = std::move(current);
    }
    g_variant_iter_free(iterator);
    g_variant_unref(names);

    for (const auto& candidate : unknown) {
        GVariant* reply = call(busDaemon, "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                               g_variant_new("(s)", candidate.c_str()), "(u)", timeout);
        if (reply == nullptr)
            continue;
        guint32 pid = 0;
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
        std::lock_guard lock(mutex_);
        processes_[candidate] = static_cast<pid_t>(pid);
        if (static_cast<pid_t>(pid) == processIdentifier)
            found.push_back({candidate, "/org/a11y/atspi/accessible/root"});
    }
    return found;
}

} // namespace platform
