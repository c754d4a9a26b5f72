// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/DetachedLaunchControl.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Starts, finds and ends agent processes for a session that has no service manager. The
// registration calls work on autostart entries, while kickstart, bootout and terminateProgram work
// on live processes. runningProcesses is the common lookup: it settles a child held in children_,
// then tries the saved job record, then scans the process table. endJob ends what that lookup
// returns, and start adds a new child and record. These three helpers take no lock themselves, so
// their caller must hold mutex_, which guards children_.
const Logger& launchLog()
{
    static const Logger logger("com.caldremon.tervalin.platform", "launch");
    return logger;
}

// Gives the end of a file, starting `limit` bytes before its end, so the first line may be cut.
// With a limit of 1048576, a file of 1500000 bytes is read from offset 451424 and a smaller one
// from 0. A file that cannot be opened gives an empty string, which lets recentOutput join a
// missing file with a present one.
std::string readTail(const fs::path& path, std::uintmax_t limit)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::uintmax_t>(file.tellg());
    file.seekg(static_cast<std::streamoff>(size > limit ? size - limit : 0));
    std::ostringstream content;
    // Inserting from an empty file sets failbit on `content` but does not throw, so the result is
    // then an empty string.
    content << file.rdbuf();
    return content.str();
}

} // namespace

// `files` is copied into files_ rather than moved, because the later initialisers still read the
// parameter. The log folder's path is only worked out here; start creates the folder.
DetachedLaunchControl::DetachedLaunchControl(std::vector<LaunchAgentDescription> agents,
                                             const fs::path& runtimeDirectory, std::shared_ptr<FileManager> files,
                                             std::shared_ptr<ProcessRunner> runner)
    : agents_(std::move(agents)), files_(files), runner_(std::move(runner)),
      autostart_(AutostartEntries::defaultFolder(*files), files), records_(runtimeDirectory / "launch", files),
      logFolder_(ApplicationFolders::state(*files) / "logs")
{
}

fs::path DetachedLaunchControl::logPath(std::string_view label) const
{
    return logFolder_ / (std::string(label) + ".log");
}

LaunchServiceStatus DetachedLaunchControl::agentStatus(std::string_view descriptionName)
{
    const auto agent = agents_.byName(descriptionName);
    if (!agent)
        return LaunchServiceStatus::notFound;
    // Asks whether an entry exists, not what it says: an entry with another program path is
    // enabled here, yet not loaded for isJobLoaded.
    return autostart_.exists(agent->label) ? LaunchServiceStatus::enabled : LaunchServiceStatus::notRegistered;
}

void DetachedLaunchControl::registerAgent(std::string_view descriptionName)
{
    const auto agent = agents_.requireName(descriptionName);
    // Checked before the write, so a missing program leaves the present entry as it was.
    if (!files_->fileExists(agent.program))
        throw LaunchError("The agent's program is missing: " + agent.program.string());
    try {
        autostart_.write(agent.label, autostartEntryText(agent));
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
}

void DetachedLaunchControl::unregisterAgent(std::string_view descriptionName)
{
    const auto agent = agents_.requireName(descriptionName);
    // Judged after the job has been ended, so an agent that runs without an entry is stopped first
    // and then reported as not registered.
    bool removed = false;
    try {
        removed = autostart_.remove(agent.label);
    } catch (const FileError& error) {
        // Leaves before endJob, so the agent keeps running when its entry could not be removed.
        throw LaunchError(error.what());
    }
    // An unregistered agent does not keep running, as with the service
    // managers.
    {
        std::lock_guard lock(mutex_);
        endJob(agent);
    }
    if (!removed)
        throw LaunchError("The agent " + agent.label + " is not registered.");
}

LaunchServiceStatus DetachedLaunchControl::loginItemStatus(std::string_view identifier)
{
    return autostart_.isEnabled(identifier) ? LaunchServiceStatus::enabled : LaunchServiceStatus::notRegistered;
}

void DetachedLaunchControl::registerLoginItem(std::string_view identifier, std::string_view name,
                                              const fs::path& program, const std::vector<std::string>& arguments)
{
    // The qualified name reaches the free function; unqualified, lookup would stop at this method.
    platform::registerLoginItem(autostart_, identifier, name, program, arguments);
}

void DetachedLaunchControl::unregisterLoginItem(std::string_view identifier)
{
    platform::unregisterLoginItem(autostart_, identifier);
}

bool DetachedLaunchControl::isJobLoaded(std::string_view label)
{
    const auto agent = agents_.byLabel(label);
    if (!agent)
        return false;
    try {
        // The whole text must match, so an entry with another program path counts as not loaded.
        // Whether a process runs plays no part.
        return autostart_.read(label) == autostartEntryText(*agent);
    } catch (const LaunchError&) {
        return false;
    }
}

LaunchOutcome DetachedLaunchControl::kickstart(std::string_view label, bool restart)
{
    const auto agent = agents_.byLabel(label);
    if (!agent)
        return LaunchOutcome::failure("Could not find service \"" + std::string(label) + "\"");
    // One hold of the lock covers the lookup and the start, so two calls at once cannot both find
    // nothing running and start the agent twice.
    std::lock_guard lock(mutex_);
    if (!runningProcesses(*agent).empty()) {
        if (!restart)
            return LaunchOutcome::success();
        // The old process is ended before the new one starts, so the lookup in a later call does
        // not find the old one in its place.
        endJob(*agent);
    }
    return start(*agent);
}

LaunchOutcome DetachedLaunchControl::bootout(std::string_view label)
{
    const auto agent = agents_.byLabel(label);
    if (!agent)
        return LaunchOutcome::failure("Could not find service \"" + std::string(label) + "\"");
    std::lock_guard lock(mutex_);
    return endJob(*agent) ? LaunchOutcome::success() : LaunchOutcome::failure("No such process");
}

LaunchOutcome DetachedLaunchControl::terminateProgram(std::string_view programName)
{
    std::lock_guard lock(mutex_);
    LaunchOutcome outcome = endProgramProcesses(agents_, programName, endGrace);
    // The call above is not given children_, so children it ended are reaped and dropped here. One
    // that still runs keeps its watch and can be reaped later. Job records stay: the pid and start
    // time in them no longer match a live process.
    for (auto& [label, child] : children_)
        child.collectIfChild();
    std::erase_if(children_, [](const auto& entry) { return entry.second.hasEnded(); });
    return outcome;
}

LaunchLogExcerpt DetachedLaunchControl::recentOutput(std::string_view label, WallTime since)
{
    const fs::path log = logPath(label);
    fs::path older = log;
    older += ".1";
    std::error_code error;
    if (!fs::exists(log, error) && !fs::exists(older, error))
        return {{}, "No output of " + std::string(label) + " has been kept."};
    // The rotated file goes first, so that the text stays in time order across a rotation.
    return {outputLinesSince(readTail(older, logLimit) + readTail(log, logLimit), since), {}};
}

std::vector<ProcessWatch> DetachedLaunchControl::runningProcesses(const LaunchAgentDescription& agent)
{
    if (const auto child = children_.find(agent.label); child != children_.end()) {
        // A dying process loses its executable before its end can be
        // collected: one that no longer runs the program is on its way out,
        // and is waited for, lest its watch be dropped and it be left a
        // zombie.
        const ProcessWatch& process = child->second;
        // The wait lasts at most endGrace, 2 seconds, and the caller's lock is held meanwhile.
        if (!process.hasEnded() && !isRunningProgram(process.pid(), agent.program))
            process.waitForEnd(endGrace);
        // A child that is still alive stays in the map and is found again below, by its record or
        // by the scan.
        if (process.hasEnded()) {
            process.collectIfChild();
            children_.erase(child);
        }
    }
    std::vector<ProcessWatch> running;
    if (const auto record = records_.read(agent.label)) {
        // A pid whose process started at another time is somebody else's now.
        if (auto watch = ProcessWatch::openChecked(record->pid, agent.program, record->startTime)) {
            running.push_back(std::move(*watch));
            // One recorded process is enough: other copies of the program are not looked for then.
            return running;
        }
    }
    // An agent the session started on this display: another session's is
    // not this launcher's.
    for (const ProcessIdentity& process : processesRunningProgram(agent.program, ownDisplay())) {
        // The process may have ended since the scan, or its pid have a new owner; the scanned
        // start time rules both out. Without a DISPLAY of our own the scan does not filter by
        // display.
        if (auto watch = ProcessWatch::openChecked(process.pid, agent.program, process.startTicks))
            running.push_back(std::move(*watch));
    }
    return running;
}

// True when something was running at the lookup, not a promise that it ended. One process can take
// up to two graces, 4 seconds: one after SIGTERM and one after SIGKILL.
bool DetachedLaunchControl::endJob(const LaunchAgentDescription& agent)
{
    auto running = runningProcesses(agent);
    for (const ProcessWatch& process : running)
        process.end(endGrace);
    // The watches above are separate from the one in children_, so that entry has to go as well.
    // If the child is already reaped, collecting it again does nothing.
    if (const auto child = children_.find(agent.label); child != children_.end()) {
        child->second.collectIfChild();
        children_.erase(child);
    }
    records_.remove(agent.label);
    return !running.empty();
}

LaunchOutcome DetachedLaunchControl::start(const LaunchAgentDescription& agent)
{
    const fs::path log = logPath(agent.label);
    ProcessSpec spec;
    spec.executable = agent.program;
    spec.input = StreamMode::null;
    spec.output = StreamMode::file;
    spec.error = StreamMode::file;
    spec.streamFile = log;
    try {
        files_->createDirectory(logFolder_, true, 0700);
        // Done before the start, since a process keeps writing to the file it has open, even after
        // a rename.
        rotateLog(log);
    } catch (const FileError& error) {
        // The agent matters more than its output.
        launchLog().error("The output of " + agent.label + " is not kept: " + error.what());
        spec.output = StreamMode::null;
        spec.error = StreamMode::null;
    }
    const DetachedStart started = runner_->startDetached(spec);
    if (!started.started)
        return LaunchOutcome::failure("could not start " + agent.program.string() + ": " + started.launchError);

    // Losing the watch, the start time or the record does not fail the launch: a later lookup can
    // still find the agent by its executable.
    auto watch = ProcessWatch::openChild(started.pid);
    const auto startTime = processStartTicks(started.pid);
    if (watch)
        children_.insert_or_assign(agent.label, std::move(*watch));
    // Without a start time no record is written, as a bare pid could later name another process.
    if (startTime) {
        try {
            records_.write(agent.label, {started.pid, *startTime});
        } catch (const FileError& error) {
            launchLog().error("could not record the job " + agent.label + ": " + error.what());
        }
    }
    launchLog().info("started " + agent.label + " as process " + std::to_string(started.pid));
    return LaunchOutcome::success();
}

void DetachedLaunchControl::rotateLog(const fs::path& log)
{
    std::error_code error;
    // On failure file_size returns the largest value, which passes the size test, so `error` is
    // tested after it. A log that does not exist yet ends here, and so does one of exactly 1048576
    // bytes.
    if (fs::file_size(log, error) <= logLimit || error)
        return;
    fs::path older = log;
    older += ".1";
    // Replaces an earlier ".1", so one old file is kept. If the rename fails, the log simply grows
    // on.
    fs::rename(log, older, error);
}

} // namespace platform
