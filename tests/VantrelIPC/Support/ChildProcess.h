// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/TestMain/WaitRegistry.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace vantrel::ipc::testing {

// A program started for a test with an argument vector, its standard input
// writable and its standard output and error collected line by line. Killed
// and reaped when the object goes; a program it started that still holds its
// output does not keep the collecting from ending for more than a few
// seconds after that.
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environmentOverrides);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    void writeLine(const std::string& line);
    void closeInput();

    // Waits (bounded) for an output line that satisfies `match` among the
    // lines not yet taken, and takes every line up to it. None on timeout or
    // when the output ends first. The wait ends with the line, so the
    // default is what a machine several times slower than a busy one needs.
    // Each wait is known by its caller's file and line (`site`, filled in
    // where it is called) while it waits, and gives up when the test runs
    // out of time (tests/Support/TestMain/WaitRegistry.h).
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds deadline = std::chrono::seconds(30),
                                           tervalin::testing::WaitSite site = {});
    std::optional<std::string> waitForLine(const std::string& exact,
                                           std::chrono::milliseconds deadline = std::chrono::seconds(30),
                                           tervalin::testing::WaitSite site = {});
    // Every standard error line so far.
    std::vector<std::string> errorLines() const;
    bool waitForErrorLine(const std::string& fragment, std::chrono::milliseconds deadline = std::chrono::seconds(30),
                          tervalin::testing::WaitSite site = {});

    void kill();
    // The wait status once the program has ended by itself (it is reaped
    // then), waiting at most `deadline`; nothing while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline, tervalin::testing::WaitSite site = {});

private:
    void collect(int fd, std::vector<std::string>& lines, bool& ended);
    // Waits on `changed_` until `done` holds, `deadline` passes or the test
    // runs out of time.
    void waitUntil(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds deadline,
                   tervalin::testing::WaitInProgress& wait, const std::function<bool()>& done);

    pid_t pid_ = -1;
    int input_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> output_;
    std::size_t taken_ = 0;
    std::vector<std::string> errors_;
    bool outputEnded_ = false;
    bool errorsEnded_ = false;
    // Written once the readers are to stop although the output has not ended.
    int stopReading_[2] = {-1, -1};
    std::thread outputReader_;
    std::thread errorReader_;
};

} // namespace vantrel::ipc::testing
