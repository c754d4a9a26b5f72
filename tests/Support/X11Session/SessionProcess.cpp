// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionProcess.h"

#include "tests/Support/TestMain/WaitRegistry.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tervalin::testing {

namespace {

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line(*entry);
        const auto name = line.substr(0, line.find('='));
        if (!overrides.contains(name))
            merged.push_back(line);
    }
    for (const auto& [name, value] : overrides)
        merged.push_back(name + "=" + value);
    return merged;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& string : strings)
        result.push_back(string.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

SessionProcess::SessionProcess(const Spec& spec)
{
    if (spec.argv.empty())
        throw std::runtime_error("no program to start");
    name_ = std::filesystem::path(spec.argv.front()).filename().string();
    auto argvStrings = spec.argv;
    auto envStrings = mergedEnvironment(spec.env);
    // Everything the child needs is prepared before fork: between fork and
    // exec only async-signal-safe calls are allowed.
    auto argv = pointers(argvStrings);
    auto envp = pointers(envStrings);
    const std::string logPath = spec.log.empty() ? std::string("/dev/null") : spec.log.string();
    const pid_t parent = ::getpid();

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int null = ::open("/dev/null", O_RDONLY);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        if (null >= 0)
            ::dup2(null, STDIN_FILENO);
        // Nothing else of the test process leaks into the child.
        if (spec.passFd >= 0) {
            ::dup2(spec.passFd, spec.passAs); // dup2 clears close-on-exec
            ::close_range(static_cast<unsigned>(spec.passAs) + 1, ~0U, 0);
            if (spec.passAs > 3)
                ::close_range(3, static_cast<unsigned>(spec.passAs) - 1, 0);
        } else {
            ::close_range(3, ~0U, 0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] auto written = ::write(errorPipe[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    int childError = 0;
    ssize_t got;
    while ((got = ::read(errorPipe[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (got == sizeof childError) {
        reap(true);
        throw std::runtime_error("cannot start " + spec.argv.front() + ": " + std::strerror(childError));
    }
}

SessionProcess::~SessionProcess() { terminate(); }

bool SessionProcess::reap(bool block)
{
    if (ended())
        return true;
    int status = 0;
    pid_t result;
    while ((result = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (result == pid_) {
        status_ = status;
        return true;
    }
    // Code under test in this process may have collected it (a pidfd's
    // wait): it has ended, with a status that is no longer ours to read.
    // Taken for running, it would cost every ending a whole grace and a
    // signal to a group whose number may since be another's.
    if (result < 0 && errno == ECHILD) {
        reapedElsewhere_ = true;
        return true;
    }
    return false;
}

bool SessionProcess::isRunning() { return !reap(false); }

std::optional<int> SessionProcess::status()
{
    reap(false);
    return status_;
}

void SessionProcess::terminate(std::chrono::milliseconds grace)
{
    if (ended()) {
        // The leader is gone; helpers it left in its group go too.
        ::kill(-pid_, SIGKILL);
        return;
    }
    ::kill(-pid_, SIGCONT);
    ::kill(-pid_, SIGTERM);
    // Named should it take long, but not given up: the grace bounds it, and
    // the end of a test that ran out of time still lets each program go in
    // order.
    const WaitInProgress wait("ending " + name_, grace, {});
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!reap(false) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(-pid_, SIGKILL);
    reap(true);
}

void SessionProcess::kill()
{
    if (ended())
        return;
    ::kill(pid_, SIGKILL);
    reap(true);
}

void SessionProcess::killWithoutReaping()
{
    if (!ended())
        ::kill(pid_, SIGKILL);
}

void SessionProcess::pause() { ::kill(pid_, SIGSTOP); }

void SessionProcess::resume() { ::kill(pid_, SIGCONT); }

} // namespace tervalin::testing
