// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tervalin::testing {

// One program that a test session runs: started from an argument vector in
// a process group of its own, its output appended to a log file, and ended
// with its whole group when the owner lets go, also when the test failed.
// Should the test process die first, the kernel kills it.
class SessionProcess {
public:
    struct Spec {
        std::vector<std::string> argv;           // argv[0]: a path, or a name looked up on PATH
        std::map<std::string, std::string> env{}; // set on top of the test's environment
        std::filesystem::path log{};             // empty: output goes to /dev/null
        // Handed to the child as this descriptor number (for -displayfd and
        // --print-address); -1 for none.
        int passFd = -1;
        int passAs = 3;
    };

    // Throws std::runtime_error when the program cannot be started.
    explicit SessionProcess(const Spec& spec);
    // terminate()
    ~SessionProcess();
    SessionProcess(const SessionProcess&) = delete;
    SessionProcess& operator=(const SessionProcess&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& name() const { return name_; }
    bool isRunning();
    // The wait status once it has ended (reaped), nothing while it runs or
    // when code under test in this process collected it first.
    std::optional<int> status();

    // SIGTERM to the group, SIGKILL to the group after `grace`; reaps it.
    // The grace is what a busy machine's program needs to end as it does
    // on SIGTERM (letting go of what it holds): a test may check that.
    void terminate(std::chrono::milliseconds grace = std::chrono::seconds(10));
    // SIGKILL to the process alone (a crash); reaps it.
    void kill();
    // SIGKILL to the process alone, without waiting for it to go: the caller
    // may act in the moment it is gone, and reaps it afterwards (kill(),
    // terminate() or the destructor).
    void killWithoutReaping();
    // SIGSTOP / SIGCONT: a process that hangs without dying.
    void pause();
    void resume();

private:
    bool reap(bool block);
    bool ended() const { return status_ || reapedElsewhere_; }

    std::string name_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    bool reapedElsewhere_ = false;
};

} // namespace tervalin::testing
