// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with pipes on its standard streams and lets a test talk to it line by line. Two
// reader threads, one for output and one for errors, split what arrives into lines and store them
// under mutex_, then signal changed_; the waiting methods sleep on changed_ and look at the stored
// lines again. The process id goes to -1 once the program is reaped, which turns later kills into
// no-ops. Teardown has a fixed order: kill, wait a bounded time for both streams to end, wake the
// readers, join them.
extern char** environ;

namespace vantrel::ipc::testing {

namespace {

struct Pipe {
    Pipe()
    {
        // Close-on-exec keeps these descriptors out of started programs. A child that inherited
        // the write end of its own input would never see that input end.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    }
    int fds[2] = {-1, -1};
};

} // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environmentOverrides)
{
    std::vector<std::string> environment;
    // An inherited entry is dropped when its name is overridden, so a name never appears with both
    // values. "LANG=C" is looked up as "LANG".
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (environmentOverrides.count(text.substr(0, text.find('='))) == 0)
            environment.push_back(text);
    }
    for (const auto& [name, value] : environmentOverrides)
        environment.push_back(name + "=" + value);

    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of argv, so they are taken only once argv is complete; a
    // later insertion could move the strings.
    std::vector<char*> argvPointers;
    for (auto& argument : argv)
        argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);
    std::vector<char*> environmentPointers;
    for (auto& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    Pipe input, output, errors;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made for 0, 1 and 2 do not carry close-on-exec, so they are what the child
    // keeps of the pipes.
    posix_spawn_file_actions_adddup2(&actions, input.fds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors.fds[1], 2);
    const int result = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvPointers.data(),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input.fds[0]);
    ::close(output.fds[1]);
    ::close(errors.fds[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (result != 0) {
        ::close(input.fds[1]);
        ::close(output.fds[0]);
        ::close(errors.fds[0]);
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(result));
    }
    input_ = input.fds[1];
    if (::pipe2(stopReading_, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // The readers start last because collect() polls stopReading_. Each one owns its descriptor
    // and closes it when it finishes.
    outputReader_ = std::thread([this, fd = output.fds[0]] { collect(fd, output_, outputEnded_); });
    errorReader_ = std::thread([this, fd = errors.fds[0]] { collect(fd, errors_, errorsEnded_); });
}

ChildProcess::~ChildProcess()
{
    // Killing comes first, so the program's own hold on the output pipes is gone before the wait
    // for their end.
    kill();
    closeInput();
    {
        // A program it started (a helper, a file manager) may hold the
        // output open long after it ended.
        // Named should it take long, but not given up: it is bounded.
        const tervalin::testing::WaitInProgress wait("the output's end", std::chrono::seconds(5), {});
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [this] { return outputEnded_ && errorsEnded_; });
    }
    // Neither reader consumes this byte, so a single one wakes both. The lock was released above:
    // a reader needs mutex_ to finish, and joining it with the lock held would deadlock.
    [[maybe_unused]] const auto written = ::write(stopReading_[1], "x", 1);
    outputReader_.join();
    errorReader_.join();
    ::close(stopReading_[0]);
    ::close(stopReading_[1]);
}

void ChildProcess::collect(int fd, std::vector<std::string>& lines, bool& ended)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {stopReading_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The stop signal is checked before the data, so a process that keeps writing cannot hold
        // the reader here.
        if (watched[1].revents != 0)
            break;
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the stream: every write end is closed.
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        // One read may bring several lines or part of one. "ab\ncd" stores "ab" and leaves "cd"
        // pending until its newline comes.
        while ((end = pending.find('\n')) != std::string::npos) {
            {
                std::lock_guard lock(mutex_);
                lines.push_back(pending.substr(0, end));
            }
            changed_.notify_all();
            pending.erase(0, end + 1);
        }
    }
    ::close(fd);
    {
        // A last line without a newline is stored under the same lock that sets the end flag, so a
        // waiter that sees the end also sees that line.
        std::lock_guard lock(mutex_);
        if (!pending.empty())
            lines.push_back(pending);
        ended = true;
    }
    changed_.notify_all();
}

void ChildProcess::writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const auto written = ::write(input_, text.data(), text.size());
}

void ChildProcess::closeInput()
{
    // Safe to repeat: the destructor calls it again after a test has closed the input.
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

void ChildProcess::waitUntil(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds deadline,
                             tervalin::testing::WaitInProgress& wait, const std::function<bool()>& done)
{
    // In short steps, to learn in time that the test ran out of it.
    const auto until = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the clock, so what is already there is found even with a zero
    // deadline, and it is tested once more after the last sleep.
    while (!done() && std::chrono::steady_clock::now() < until) {
        lock.unlock();
        const bool givenUp = wait.givenUp();
        lock.lock();
        if (givenUp)
            return;
        changed_.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
    }
}

std::optional<std::string> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& match,
                                                     std::chrono::milliseconds deadline, tervalin::testing::WaitSite site)
{
    tervalin::testing::WaitInProgress wait("waitForLine", deadline, site);
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    waitUntil(lock, deadline, wait, [&] {
        // Lines passed over are taken too. With "a", "b", "c" and a match on "b", taken_ ends at 2
        // and the next wait starts at "c". The match runs with mutex_ held, so it must not call
        // back into methods that lock it.
        for (; taken_ < output_.size(); ++taken_) {
            if (match(output_[taken_])) {
                found = output_[taken_++];
                return true;
            }
        }
        return outputEnded_;
    });
    return found;
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& exact, std::chrono::milliseconds deadline,
                                                     tervalin::testing::WaitSite site)
{
    return waitForLine([&exact](const std::string& line) { return line == exact; }, deadline, site);
}

std::vector<std::string> ChildProcess::errorLines() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

bool ChildProcess::waitForErrorLine(const std::string& fragment, std::chrono::milliseconds deadline,
                                    tervalin::testing::WaitSite site)
{
    tervalin::testing::WaitInProgress wait("waitForErrorLine(\"" + fragment + "\")", deadline, site);
    auto present = [&] {
        for (const auto& line : errors_) {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    };
    std::unique_lock lock(mutex_);
    waitUntil(lock, deadline, wait, [&] { return present() || errorsEnded_; });
    // Looked up again, since the wait also ends on timeout or when the stream ends. Error lines
    // are not taken, so the same line can satisfy several waits.
    return present();
}

void ChildProcess::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Until it is reaped the process id cannot be reused, so the signal above reaches the right
    // process.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds deadline, tervalin::testing::WaitSite site)
{
    tervalin::testing::WaitInProgress wait("waitForExit", deadline, site);
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (pid_ > 0) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
        if (reaped == pid_) {
            pid_ = -1;
            // This is the raw wait status, to be read with WIFEXITED and WEXITSTATUS: on Linux,
            // exit code 3 arrives as 768.
            return status;
        }
        // With WNOHANG, 0 means still running, so the loop polls on.
        if ((reaped < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= until || wait.givenUp())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

} // namespace vantrel::ipc::testing
