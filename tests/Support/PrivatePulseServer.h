// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/ChildDaemon.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::testing {

// A PulseAudio server of the test's own: no configuration files, one null
// sink as the default output, and a native socket in a private 0700
// directory that only this test knows. Nothing of the user's session is
// touched. The server runs in the foreground as a child of the test and ends
// with the fixture.
class PrivatePulseServer {
public:
    PrivatePulseServer()
    {
        char pattern[] = "/tmp/tervalin-pulse-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        directory_ = pattern;
        std::filesystem::create_directory(directory_ / "runtime");
        ::chmod((directory_ / "runtime").c_str(), 0700);
        socket_ = directory_ / "native";

        std::vector<std::string> arguments = {
            "pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
            "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
            "-L", "module-null-sink sink_name=tervalin_test",
            "-L", "module-native-protocol-unix socket=" + socket_.string() + " auth-anonymous=1"};
        std::vector<std::string> environment = {
            "HOME=" + directory_.string(), "XDG_RUNTIME_DIR=" + (directory_ / "runtime").string(),
            "XDG_CONFIG_HOME=" + (directory_ / "config").string(),
            "PULSE_RUNTIME_PATH=" + (directory_ / "runtime").string(), "PATH=/usr/bin:/bin"};
        auto argv = spawnVector(arguments);
        auto envp = spawnVector(environment);
        if (::posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
            return;
        }
        // The socket appears once the protocol module listens.
        ready_ = readyWhileRunning(pid_, "the private sound server's socket", std::chrono::seconds(20),
                                   [this] { return std::filesystem::exists(socket_); });
    }

    ~PrivatePulseServer()
    {
        stop();
        if (!directory_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(directory_, ignored);
        }
    }
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool isReady() const { return ready_; }
    // The address clients pass as their server: "unix:<socket>".
    std::string address() const { return "unix:" + socket_.string(); }
    const std::filesystem::path& directory() const { return directory_; }

    void stop()
    {
        endChild(pid_);
        ready_ = false;
    }

private:
    std::filesystem::path directory_;
    std::filesystem::path socket_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace platform::testing
