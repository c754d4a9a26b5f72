// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/ChildDaemon.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::testing {

// A D-Bus message bus of the test's own, listening on a socket in a private
// directory. It knows no service files, so nothing is ever started on it:
// only what the test itself puts on the bus answers there.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        char pattern[] = "/tmp/tervalin-bus-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        directory_ = pattern;
        const std::filesystem::path socket = directory_ / "bus";
        const std::filesystem::path config = directory_ / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:path="
                              << socket.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        std::vector<std::string> arguments = {"dbus-daemon", "--nofork", "--nopidfile",
                                              "--config-file=" + config.string()};
        auto argv = spawnVector(arguments);
        // Its complaints about resource limits it may not raise are noise.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            return;
        }
        // The socket's file appears when the bus binds it, a moment before
        // it listens: a client in that moment is refused.
        if (readyWhileRunning(pid_, "the private session bus's socket", std::chrono::seconds(20),
                              [&socket] { return accepts(socket); }))
            address_ = "unix:path=" + socket.string();
    }

    ~PrivateSessionBus()
    {
        endChild(pid_);
        if (!directory_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(directory_, ignored);
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's D-Bus address; empty when it could not start.
    const std::string& address() const { return address_; }

private:
    static bool accepts(const std::filesystem::path& socket)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = socket.string();
        if (path.size() >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return connected;
    }

    std::filesystem::path directory_;
    std::string address_;
    pid_t pid_ = -1;
};

} // namespace platform::testing
