// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/ChildDaemon.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a helper program with an adjusted environment and follows it through its output pipe,
// signals and wait status. The constructor spawns the child and keeps the pipe's read end, from
// which waitForLine takes whole lines. The waits give up at a deadline instead of blocking for
// good. waitForExit reaps the child and notes it, so that the destructor does not signal or wait
// for a process id that is no longer the child's.
extern char** environ;

namespace notify_test {

// The helper program PlatformNotifyPeer running as a child process, with its
// standard output on a pipe so the parent can wait for its "ready" line.
// Killed and reaped on destruction if it is still running.
class NotifyPeerProcess {
public:
    NotifyPeerProcess(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::pair<std::string, std::string>>& environmentOverrides)
    {
        int ends[2];
        // Both ends close by themselves when the child executes its program. The copy made on
        // standard output below does not inherit the flag, so it is the only end the child keeps.
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        output_ = ends[0];

        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            // Inherited entries that are overridden are left out, so no key appears twice. The "="
            // makes the whole key match: overriding HOME drops "HOME=/root" but keeps
            // "HOMEPAGE=x".
            bool overridden = false;
            for (const auto& [key, value] : environmentOverrides)
                overridden = overridden || text.starts_with(key + "=");
            if (!overridden)
                environment.emplace_back(text);
        }
        for (const auto& [key, value] : environmentOverrides)
            environment.push_back(key + "=" + value);

        // By convention the first argument is the program's own path.
        std::vector<std::string> argumentStrings{program};
        argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        const int result = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr,
            platform::testing::spawnVector(argumentStrings).data(),
            platform::testing::spawnVector(environment).data());
        // The parent's write end is closed next. If it stayed open, read in waitForLine would
        // never report the end of output after the child is gone.
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (result != 0) {
            ::close(output_);
            // posix_spawn returns the error number instead of setting errno. The read end was
            // closed by hand because a constructor that throws gets no destructor call.
            throw std::runtime_error("cannot start " + program + ": " + std::strerror(result));
        }
    }

    // A copy would kill the same child and close the same descriptor a second time.
    NotifyPeerProcess(const NotifyPeerProcess&) = delete;
    NotifyPeerProcess& operator=(const NotifyPeerProcess&) = delete;

    ~NotifyPeerProcess()
    {
        // SIGKILL also ends a child that is stopped, so the blocking wait that follows returns and
        // leaves no zombie.
        if (!exited_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::close(output_);
    }

    pid_t pid() const { return pid_; }

    // Reads the child's output until a line equal to `line` or the deadline.
    bool waitForLine(std::string_view line, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Buffered lines are used up before polling, since one read may bring several. Lines
            // passed over are dropped and the rest stays for the next call: looking for "ready" in
            // "a\nready\nx" leaves "x".
            for (std::size_t end; (end = buffered_.find('\n')) != std::string::npos;) {
                const std::string current = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                if (current == line)
                    return true;
            }
            // Rounds down to whole milliseconds, so a remainder of 0.6 ms counts as 0 and ends the
            // wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready{output_, POLLIN, 0};
            // A timeout or an interrupted poll goes round again, and the deadline check above
            // decides whether to stop.
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[256];
            const ssize_t count = ::read(output_, chunk, sizeof chunk);
            if (count <= 0)
                return false; // the child closed its output: it is gone
            buffered_.append(chunk, static_cast<std::size_t>(count));
        }
    }

    void signal(int number) const { ::kill(pid_, number); }

    // Waits until the child is stopped by a signal (SIGSTOP).
    bool waitForStop(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            // WUNTRACED makes waitpid report stopped children as well as ended ones; WNOHANG makes
            // it return 0 at once while there is nothing to report.
            if (::waitpid(pid_, &status, WUNTRACED | WNOHANG) == pid_ && WIFSTOPPED(status))
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            ::usleep(1000);
        }
    }

    // The wait status once the child has ended, or nothing at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            // Looks before checking the deadline, so even a zero timeout notices a child that has
            // already ended.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            ::usleep(1000);
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    // Output read but not yet consumed. It may end in a partial line, which a later read
    // completes.
    std::string buffered_;
};

} // namespace notify_test
