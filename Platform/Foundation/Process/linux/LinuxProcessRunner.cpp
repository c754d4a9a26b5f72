// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Foundation/Process/linux/ChildSignals.h"
#include "Platform/Foundation/Process/linux/ChildStreams.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <csignal>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs programs through posix_spawn, either supervised to their end or detached and left alone.
// For a supervised run, pipes are made first, prepare turns the spec into spawn actions and
// attributes, spawn starts the child, and superviseChild pumps the pipes until it has reaped the
// child; then what is left in the pipes is drained and the wait status decoded. A detached start
// shares prepare and spawn but has no pipes and no waiting. Failures before the child runs come
// back as errno values inside the result.
extern char** environ;

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
using child_streams::InputFeeder;
using child_streams::OutputCollector;

// Without a pidfd the end of the child is noticed by checking this often.
constexpr int exitCheckIntervalMs = 10;

// With SIGCHLD ignored (a disposition inherited from whoever started this
// process) the kernel reaps children by itself, and waitpid could never
// report ours: the runner would wait for ever. Only that disposition is put
// back to the default, which ignores the signal too but leaves reaping to us.
void keepChildrenReapable()
{
    struct sigaction current {};
    if (::sigaction(SIGCHLD, nullptr, &current) != 0)
        return;
    // Either setting alone makes the kernel reap children: the ignored signal, or SA_NOCLDWAIT
    // beside some other disposition.
    const bool autoReaping = current.sa_handler == SIG_IGN || (current.sa_flags & SA_NOCLDWAIT) != 0;
    if (!autoReaping || (current.sa_flags & SA_SIGINFO) != 0)
        return;
    struct sigaction reaping {};
    reaping.sa_handler = SIG_DFL;
    sigemptyset(&reaping.sa_mask);
    ::sigaction(SIGCHLD, &reaping, nullptr);
}

// Both ends stay closed for a stream that is not in pipe mode, and superviseChild then leaves that
// stream out of its poll.
struct Pipe {
    UniqueFd runnerEnd;
    UniqueFd childEnd;
};

// One pipe for a child stream; `childReads` tells the direction.
int makePipe(bool childReads, Pipe& pipe)
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of a program that another thread starts at the same moment.
    // The copy that dup2 makes in our own child does not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return errno;
    // fds[0] is the reading end and fds[1] the writing end, so for standard input the child gets
    // fds[0] and the runner fds[1].
    pipe.childEnd.reset(childReads ? fds[0] : fds[1]);
    pipe.runnerEnd.reset(childReads ? fds[1] : fds[0]);
    // Each end has its own file status flags, so the child still sees an ordinary blocking stream
    // while the runner's reads and writes return at once.
    const int flags = ::fcntl(pipe.runnerEnd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(pipe.runnerEnd.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// Ties the two spawn objects to a scope so that each early return destroys them. It cannot be
// copied, since two owners would destroy the same objects twice.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Fills in what the child does before exec: its three streams, the closing
// of everything else, its directory, signals and process group (or, for a
// detached start, session).
int prepare(SpawnSetup& setup, const ProcessSpec& spec, const std::array<Pipe, 3>& pipes, bool detached)
{
    const std::array<StreamMode, 3> modes = {spec.input, spec.output, spec.error};
    for (int stream = 0; stream < 3; ++stream) {
        int error = 0;
        StreamMode mode = modes[stream];
        // Nobody serves a pipe after a detached start, so a spec with the default modes gets
        // /dev/null for all three streams. An inherited stream matches no branch below and keeps
        // the caller's descriptor.
        if ((mode == StreamMode::pipe && detached) || (mode == StreamMode::file && stream == 0))
            mode = StreamMode::null;
        if (mode == StreamMode::null)
            error = posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null",
                                                     stream == 0 ? O_RDONLY : O_WRONLY, 0);
        else if (mode == StreamMode::pipe)
            error = posix_spawn_file_actions_adddup2(&setup.actions, pipes[stream].childEnd.get(), stream);
        else if (mode == StreamMode::file)
            error = posix_spawn_file_actions_addopen(&setup.actions, stream, spec.streamFile.c_str(),
                                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (error != 0)
            return error;
    }
    // Actions run in the order they were added, so this must follow the dup2 calls, which still
    // need the pipe ends it closes.
    if (const int error = posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3))
        return error;
    // Coming after the opens, this leaves a relative streamFile resolved against the caller's
    // directory, while a relative executable containing '/' is resolved against the new one.
    if (spec.workingDirectory) {
        if (const int error = posix_spawn_file_actions_addchdir_np(&setup.actions, spec.workingDirectory->c_str()))
            return error;
    }

    child_signals::setSpawnAttributes(setup.attributes);
    if (detached)
        return posix_spawnattr_setflags(&setup.attributes, child_signals::spawnFlags | POSIX_SPAWN_SETSID);
    // Group 0 means a new group numbered like the child's pid, which is what lets signalChild
    // reach the group as -pid.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    return posix_spawnattr_setflags(&setup.attributes, child_signals::spawnFlags | POSIX_SPAWN_SETPGROUP);
}

// Starts the program `spec` describes; 0 or the errno value of the failure.
int spawn(const ProcessSpec& spec, SpawnSetup& setup, pid_t& pid)
{
    // argv only borrows its pointers, so this string and the spec's arguments must outlive the
    // spawn call.
    const std::string executable = spec.executable.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : spec.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const bool isPath = executable.find('/') != std::string::npos;
    return isPath ? posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ)
                  : posix_spawnp(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
}

ProcessResult couldNotLaunch(int error)
{
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::couldNotLaunch;
    result.launchErrno = error;
    result.launchError = std::generic_category().message(error);
    return result;
}

// Rounds up so that poll does not wake just before the moment and spin: 1.2 ms becomes 2. A moment
// already past gives 0, and a very long wait is capped at INT_MAX, after which the loop simply
// computes it again.
int millisecondsUntil(SteadyClock::time_point moment, SteadyClock::time_point now)
{
    if (moment <= now)
        return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(moment - now).count();
    return static_cast<int>(std::min<decltype(wait)>(wait, INT_MAX));
}

// The child's whole process group, and the child itself in case it moved to
// a group of its own. Only called while the child is unreaped, so its pid
// cannot belong to anyone else yet.
void signalChild(pid_t pid, int signal)
{
    ::kill(-pid, signal);
    ::kill(pid, signal);
}

// Waits for the child while pumping its pipes and enforcing the deadline.
// Returns the wait status of the reaped child.
int superviseChild(pid_t pid, const ProcessSpec& spec, InputFeeder& input, OutputCollector& output,
                   OutputCollector& error, bool& timedOut)
{
    // A pidfd becomes readable when the child ends, so one poll covers the pipes and the exit. If
    // the call fails, the descriptor counts as closed and the loop checks at intervals instead.
    const UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const auto start = SteadyClock::now();
    std::optional<SteadyClock::time_point> terminateAt;
    if (spec.deadline)
        terminateAt = start + *spec.deadline;
    std::optional<SteadyClock::time_point> killAt;
    bool killed = false;

    for (;;) {
        const auto now = SteadyClock::now();
        // -1 lets poll wait without limit, which holds when there is no deadline or once SIGKILL
        // has been sent.
        int timeout = -1;
        if (!killed) {
            // With a deadline of 5 s and a grace of 1 s, SIGTERM goes out at 5 s and sets killAt
            // to 6 s; SIGKILL follows then if the child is still unreaped. The grace counts from
            // the moment SIGTERM was really sent.
            if (killAt && now >= *killAt) {
                signalChild(pid, SIGKILL);
                killed = true;
            } else if (!killAt && terminateAt && now >= *terminateAt) {
                signalChild(pid, SIGTERM);
                timedOut = true;
                killAt = now + spec.terminateGrace;
                continue;
            }
            if (!killed && (killAt || terminateAt))
                timeout = millisecondsUntil(killAt ? *killAt : *terminateAt, now);
        }
        if (!pidFd.isOpen())
            timeout = timeout < 0 ? exitCheckIntervalMs : std::min(timeout, exitCheckIntervalMs);

        // Rebuilt on each pass because a stream closes itself at its end or on an error, and a
        // finished one must not keep waking poll.
        std::vector<pollfd> watched;
        if (input.isOpen())
            watched.push_back({input.fd(), POLLOUT, 0});
        if (output.isOpen())
            watched.push_back({output.fd(), POLLIN, 0});
        if (error.isOpen())
            watched.push_back({error.fd(), POLLIN, 0});
        if (pidFd.isOpen())
            watched.push_back({pidFd.get(), POLLIN, 0});
        const int ready = ::poll(watched.data(), watched.size(), timeout);

        bool childMayHaveEnded = !pidFd.isOpen();
        // A timeout or an interrupted poll handles no entry. Hangup and error events also go to
        // the stream's read or write, which finds the end and closes it.
        for (const pollfd& entry : watched) {
            if (ready <= 0 || entry.revents == 0)
                continue;
            if (entry.fd == input.fd())
                input.writeAvailable();
            else if (entry.fd == output.fd())
                output.readAvailable();
            else if (entry.fd == error.fd())
                error.readAvailable();
            else
                childMayHaveEnded = true;
        }
        if (!childMayHaveEnded)
            continue;
        int status = 0;
        pid_t reaped;
        // WNOHANG gives 0 while the child still runs, and the loop goes on. Success frees the pid,
        // so the function returns at once and sends no further signal.
        while ((reaped = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (reaped == pid)
            return status;
    }
}

} // namespace

ProcessResult LinuxProcessRunner::run(const ProcessSpec& spec)
{
    if (spec.executable.empty())
        return couldNotLaunch(ENOENT);
    keepChildrenReapable();

    std::array<Pipe, 3> pipes;
    const std::array<StreamMode, 3> modes = {spec.input, spec.output, spec.error};
    for (int stream = 0; stream < 3; ++stream) {
        if (modes[stream] == StreamMode::pipe) {
            if (const int error = makePipe(stream == 0, pipes[stream]))
                return couldNotLaunch(error);
        }
    }

    SpawnSetup setup;
    if (const int error = prepare(setup, spec, pipes, false))
        return couldNotLaunch(error);

    pid_t pid = 0;
    if (const int spawnError = spawn(spec, setup, pid))
        return couldNotLaunch(spawnError);
    // The child has its own copies now. If the runner kept a writing end open, it would never see
    // the end of that output.
    for (auto& pipe : pipes)
        pipe.childEnd.reset();

    // The collectors write straight into this object by reference, so it must exist before them
    // and be complete only after both drains.
    ProcessResult result;
    InputFeeder input(std::move(pipes[0].runnerEnd), spec.inputData);
    OutputCollector output(std::move(pipes[1].runnerEnd), spec.outputLimit, result.output, result.outputTruncated);
    OutputCollector error(std::move(pipes[2].runnerEnd), spec.outputLimit, result.error, result.errorTruncated);

    const int status = superviseChild(pid, spec, input, output, error, result.timedOut);
    input.close();
    output.drain();
    error.drain();

    // A timed-out child is not necessarily signaled: one that catches SIGTERM and exits with 0 is
    // reported as exited, with timedOut set.
    if (WIFSIGNALED(status)) {
        result.outcome = ProcessResult::Outcome::signaled;
        result.signal = WTERMSIG(status);
    } else {
        result.outcome = ProcessResult::Outcome::exited;
        result.exitStatus = WEXITSTATUS(status);
    }
    return result;
}

// Returns as soon as the program has started and never waits for it, so the deadline, inputData
// and outputLimit of the spec have no effect here.
DetachedStart LinuxProcessRunner::startDetached(const ProcessSpec& spec)
{
    DetachedStart start;
    int error = ENOENT;
    if (!spec.executable.empty()) {
        keepChildrenReapable();
        SpawnSetup setup;
        const std::array<Pipe, 3> noPipes;
        error = prepare(setup, spec, noPipes, true);
        if (error == 0)
            error = spawn(spec, setup, start.pid);
    }
    if (error != 0) {
        // A failed spawn may leave the pid unspecified, so it is cleared.
        start.pid = 0;
        start.launchErrno = error;
        start.launchError = std::generic_category().message(error);
        return start;
    }
    start.started = true;
    return start;
}

} // namespace platform
