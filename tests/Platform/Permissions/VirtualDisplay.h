#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace platform::testing {

// A private Xvfb server for tests of real X11 behaviour, whose display name
// names no other server until this object goes, also after stop().
//
// Servers started with -displayfd take the lowest free number and keep no
// lock, so the number of one that ended is taken again at once by the next
// test's server, and a test asking the ended server's name would be answered
// by that one. This server takes an explicit number far above those (the
// server's lock file arbitrates between tests that do the same), and stop()
// kills it without reaping it: the lock names a process that still exists
// until the destructor, so no other server takes the number meanwhile.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const int first = firstNumber + static_cast<int>(::getpid() % numberSpread);
        for (int number = first; number < first + attempts && name_.empty(); ++number)
            start(number);
    }

    ~VirtualDisplay()
    {
        stop();
        if (pid_ <= 0)
            return;
        // While the killed server is unreaped its lock still holds the
        // number: remove what it left before letting it go.
        const std::string number = name_.substr(1);
        ::unlink(("/tmp/.X" + number + "-lock").c_str());
        ::unlink(("/tmp/.X11-unix/X" + number).c_str());
        reap();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server accepts clients; empty when it could not start.
    const std::string& name() const { return name_; }

    // Ends the server; its number stays reserved until this object goes.
    void stop()
    {
        if (pid_ > 0 && !stopped_)
            ::kill(pid_, SIGKILL);
        stopped_ = true;
    }

private:
    static constexpr int firstNumber = 2000;
    static constexpr int numberSpread = 20000;
    static constexpr int attempts = 20;

    void start(int number)
    {
        const std::string display = ":" + std::to_string(number);
        // -noreset: a bare server otherwise resets whenever its last client
        // leaves and refuses connections meanwhile.
        std::vector<std::string> arguments = {"Xvfb", display, "-nolisten", "tcp", "-noreset", "-screen", "0", "64x64x24"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            return;
        }
        if (waitUntilAnswering(display, std::chrono::seconds(10))) {
            name_ = display;
            return;
        }
        // Another server holds the number (or this one never came up).
        ::kill(pid_, SIGKILL);
        reap();
    }

    // An explicit display's server has no -displayfd to say it is ready:
    // poll until it answers, or until it ended because the number is taken.
    // Only once its lock names it is the server that answers this one.
    bool waitUntilAnswering(const std::string& display, std::chrono::milliseconds limit)
    {
        const std::string lock = "/tmp/.X" + display.substr(1) + "-lock";
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            long owner = 0;
            if (!(std::ifstream(lock) >> owner) || owner != pid_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
            const bool answered = xcb_connection_has_error(connection) == 0;
            xcb_disconnect(connection);
            if (answered)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void reap()
    {
        if (pid_ <= 0)
            return;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    bool stopped_ = false;
    std::string name_;
};

} // namespace platform::testing
