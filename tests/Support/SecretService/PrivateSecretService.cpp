// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateSecretService.h"

#include "tests/Support/ChildDaemon.h"
#include "tests/Support/ProgramOnPath.h"

#include <gio/gio.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tervalin::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* serviceName = "org.freedesktop.secrets";
constexpr const char* servicePath = "/org/freedesktop/secrets";
// Bounds each bus call on its own, so a method that makes several calls can block for a multiple
// of these ten seconds.
constexpr int callTimeoutMs = 10000;

// A connection of its own, so that nothing of the test process's own bus
// (or its lack of one) is touched.
struct Bus {
    // Never null in a finished object: the constructor throws when it gets no connection, and then
    // the destructor does not run.
    GDBusConnection* connection = nullptr;
    explicit Bus(const std::string& address)
    {
        GError* error = nullptr;
        // With an explicit address GLib connects as a plain peer unless told otherwise. The
        // message-bus flag makes it say Hello to the bus and receive a unique name, without which
        // the bus would route no calls for it.
        connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (connection == nullptr) {
            // The message belongs to the GError, so it is copied before the error is freed.
            const std::string why = error ? error->message : "";
            if (error)
                g_error_free(error);
            throw std::runtime_error("cannot reach the test bus: " + why);
        }
    }
    ~Bus()
    {
        // Closed explicitly, and waited for, rather than left to the last unref, so the bus sees
        // this client leave by the end of the scope.
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // The reply (owned by the caller), or a runtime_error naming the call.
    GVariant* call(const char* destination, const char* path, const char* interface, const char* method,
                   GVariant* parameters, const char* replyType) const
    {
        GError* error = nullptr;
        // A floating `parameters` is consumed by the call, so callers never release what they
        // pass. A reply of another type than `replyType` counts as an error, which lets callers
        // unpack without checking. With auto-start off, a missing service fails here instead of
        // being launched by the bus.
        GVariant* reply = g_dbus_connection_call_sync(connection, destination, path, interface, method, parameters,
                                                      replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                      G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMs, nullptr, &error);
        if (reply == nullptr) {
            const std::string why = error ? error->message : "";
            if (error)
                g_error_free(error);
            throw std::runtime_error(std::string(method) + " failed: " + why);
        }
        return reply;
    }
};

} // namespace

// An empty optional means that the tests should run. With CI set to something non-empty that is
// the answer even when the daemon is absent, so the constructor then throws and the tests fail
// instead of being skipped unnoticed.
std::optional<std::string> PrivateSecretService::skipReason()
{
    if (isOnPath("gnome-keyring-daemon"))
        return std::nullopt;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && *ci != '\0')
        return std::nullopt;
    return "gnome-keyring-daemon is not installed (and CI is unset): these tests need a Secret Service";
}

PrivateSecretService::PrivateSecretService(std::string busAddress, fs::path directory,
                                           std::map<std::string, std::string> environment)
    : busAddress_(std::move(busAddress)), directory_(std::move(directory)), log_(directory_ / "gnome-keyring.log")
{
    fs::create_directories(directory_ / "data");
    fs::create_directories(directory_ / "runtime");
    ::chmod((directory_ / "runtime").c_str(), 0700);

    // These five replace entries of the same name from the caller, which keeps the daemon on the
    // test's bus and inside its directory. PATH, below, is filled in only when the caller gave
    // none.
    environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
    environment["HOME"] = directory_.string();
    environment["XDG_DATA_HOME"] = (directory_ / "data").string();
    environment["XDG_CONFIG_HOME"] = (directory_ / "config").string();
    environment["XDG_RUNTIME_DIR"] = (directory_ / "runtime").string();
    if (!environment.contains("PATH"))
        environment["PATH"] = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : environment)
        envStrings.push_back(name + "=" + value);
    auto envp = platform::testing::spawnVector(envStrings);
    std::vector<std::string> arguments = {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"};
    auto argv = platform::testing::spawnVector(arguments);

    // --unlock reads the password from standard input, to its end.
    int input[2];
    // Close-on-exec matters for the write end: a copy left open in the daemon would keep its own
    // standard input from ever reaching the end. The dup2 action below gives the child a standard
    // input without that flag.
    if (::pipe2(input, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Has to follow the action that opens the log, since file actions run in the order added and
    // this one copies whatever standard output is by then.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = ::posix_spawnp(&pid_, "gnome-keyring-daemon", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    if (spawned != 0) {
        ::close(input[1]);
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start gnome-keyring-daemon: ") + std::strerror(spawned));
    }
    // Sent without a trailing newline. unlockDefaultCollection() later presents the same
    // `password`, so the two uses must stay in step.
    const std::string secret = password;
    [[maybe_unused]] const auto written = ::write(input[1], secret.data(), secret.size());
    ::close(input[1]);

    // Ready once the login keyring is the default collection and unlocked.
    const auto unlocked = [this] {
        // Early probes are expected to throw, while the daemon has no bus name yet or no default
        // collection exists. Both mean "not yet", so the polling goes on.
        try {
            return !isDefaultCollectionLocked();
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    if (platform::testing::readyWhileRunning(pid_, "the login keyring unlocked", startLimit, unlocked,
                                             std::chrono::milliseconds(20)))
        return;
    // The spawn left a positive pid, so a negative one can only have been set by
    // readyWhileRunning. It is read before endChild is handed the same variable.
    const bool ended = pid_ < 0;
    // No destructor runs after a throw from here: the daemon ends now.
    platform::testing::endChild(pid_);
    throw std::runtime_error(ended ? "gnome-keyring-daemon ended at start" : "gnome-keyring-daemon did not come up");
}

PrivateSecretService::~PrivateSecretService() { platform::testing::endChild(pid_); }

std::string PrivateSecretService::defaultCollection()
{
    const Bus bus(busAddress_);
    GVariant* reply = bus.call(serviceName, servicePath, "org.freedesktop.Secret.Service", "ReadAlias",
                               g_variant_new("(s)", "default"), "(o)");
    const gchar* path = nullptr;
    // "&o" lends a pointer into the reply, so the path is copied before the unref.
    g_variant_get(reply, "(&o)", &path);
    std::string collection = path;
    g_variant_unref(reply);
    // ReadAlias answers an unassigned alias with the path "/" and no error. Turned into an
    // exception, it can't be mistaken for a collection by the callers.
    if (collection == "/")
        throw std::runtime_error("no default collection yet");
    return collection;
}

bool PrivateSecretService::isDefaultCollectionLocked()
{
    const std::string collection = defaultCollection();
    const Bus bus(busAddress_);
    GVariant* reply = bus.call(serviceName, collection.c_str(), "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), "(v)");
    GVariant* value = nullptr;
    // Unlike "&o", "v" hands out a new reference, so the value and the reply are both released.
    g_variant_get(reply, "(v)", &value);
    const bool locked = g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return locked;
}

void PrivateSecretService::lockDefaultCollection()
{
    const std::string collection = defaultCollection();
    const Bus bus(busAddress_);
    // The "^ao" format takes a C array of paths that ends with a null pointer.
    const char* objects[] = {collection.c_str(), nullptr};
    GVariant* reply = bus.call(serviceName, servicePath, "org.freedesktop.Secret.Service", "Lock",
                               g_variant_new("(^ao)", objects), "(aoo)");
    // The reply's contents are not looked at: returning means that the call succeeded, and
    // isDefaultCollectionLocked() tells the resulting state.
    g_variant_unref(reply);
}

void PrivateSecretService::unlockDefaultCollection()
{
    const std::string collection = defaultCollection();
    // The password travels in a session of this very connection.
    const Bus bus(busAddress_);
    // A "plain" session agrees on no encryption, so the secret below carries zero parameter bytes
    // and the password as it is.
    GVariant* opened = bus.call(serviceName, servicePath, "org.freedesktop.Secret.Service", "OpenSession",
                                g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
    GVariant* output = nullptr;
    const gchar* session = nullptr;
    g_variant_get(opened, "(v&o)", &output, &session);
    const std::string sessionPath = session;
    g_variant_unref(output);
    g_variant_unref(opened);
    // Session, parameters, value and content type, in the order of the Secret Service's secret
    // struct. It starts floating and is absorbed through "@" by the arguments of the next call, so
    // it is not unreferenced here.
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", sessionPath.c_str(), g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1), "text/plain");
    // This interface is gnome-keyring's own: it takes the password in the call, where the standard
    // Unlock may answer with a prompt that somebody has to complete. The null reply type accepts
    // any answer.
    GVariant* reply = bus.call(serviceName, servicePath, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                               "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", collection.c_str(), secret),
                               nullptr);
    g_variant_unref(reply);
}

std::size_t PrivateSecretService::itemCount(const std::map<std::string, std::string>& attributes)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
    for (const auto& [name, value] : attributes)
        g_variant_builder_add(&builder, "{ss}", name.c_str(), value.c_str());
    const Bus bus(busAddress_);
    // Passing the builder to g_variant_new ends it and frees its contents, so it needs no clearing
    // afterwards.
    GVariant* reply = bus.call(serviceName, servicePath, "org.freedesktop.Secret.Service", "SearchItems",
                               g_variant_new("(a{ss})", &builder), "(aoao)");
    GVariant* unlocked = g_variant_get_child_value(reply, 0);
    GVariant* locked = g_variant_get_child_value(reply, 1);
    // SearchItems lists unlocked and locked matches separately. Adding them keeps the count
    // independent of the lock state: two unlocked and one locked give 3.
    const std::size_t count = g_variant_n_children(unlocked) + g_variant_n_children(locked);
    g_variant_unref(unlocked);
    g_variant_unref(locked);
    g_variant_unref(reply);
    return count;
}

void PrivateSecretService::pause()
{
    // The guard is essential: pid_ is -1 without a daemon, and kill(-1, ...) signals every process
    // the user may signal. A stopped daemon keeps its bus connection, so calls reach it but get no
    // answer; those made through this class throw after callTimeoutMs unless resume() comes first.
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

void PrivateSecretService::resume()
{
    // Requests that queued up during the pause are handled once the daemon continues.
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

} // namespace tervalin::testing
