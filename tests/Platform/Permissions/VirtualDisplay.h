#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::testing {

// A private Xvfb server for tests of real X11 behaviour. Xvfb picks a free
// display number itself and writes it to a pipe once it accepts clients, so
// the test waits on that event (bounded) instead of sleeping.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // fd 3 in the child: dup2 clears close-on-exec on the copy.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        // -noreset: a bare server otherwise resets whenever its last client
        // leaves and refuses connections meanwhile.
        std::vector<std::string> arguments = {"Xvfb",  "-displayfd", "3",      "-nolisten", "tcp",
                                              "-noreset", "-screen",  "0", "64x64x24"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(fds[0]);
            return;
        }
        name_ = readDisplayNumber(fds[0], std::chrono::seconds(10));
        ::close(fds[0]);
    }

    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server accepts clients; empty when it could not start.
    const std::string& name() const { return name_; }

    void stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    static std::string readDisplayNumber(int fd, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string number;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return {};
            char byte;
            if (::read(fd, &byte, 1) != 1)
                return {};
            if (byte == '\n')
                return number.empty() ? std::string() : ":" + number;
            number += byte;
        }
    }

    pid_t pid_ = -1;
    std::string name_;
};

} // namespace platform::testing
