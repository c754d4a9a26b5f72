// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/SystemdLaunchControl.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Runs agents as systemd user units through systemctl and reads their output through journalctl.
// Registering has two sources: a packaged unit that starts this very program is used as it is,
// otherwise a marked unit is written into the user's unit folder. isPackaged and hasGeneratedUnit
// tell these apart for agentStatus, registerAgent and unregisterAgent. The manager does the
// starting and stopping, and outcomeOf turns a tool's result into success or one problem text.
// Login items use autostart entries instead of units.
constexpr std::size_t toolOutputLimit = 64 * 1024;
constexpr std::size_t journalOutputLimit = 1024 * 1024;

// Strips newlines and spaces from the end only: systemctl's "loaded\n" becomes "loaded", which
// isJobLoaded can compare.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

// `files` is copied into files_, since unitFolder_ and autostart_ are also built from the
// parameter.
SystemdLaunchControl::SystemdLaunchControl(const fs::path& programFolder, std::vector<LaunchAgentDescription> agents,
                                           std::shared_ptr<FileManager> files, std::shared_ptr<ProcessRunner> runner)
    : agents_(std::move(agents)), packagedUnitFolder_(packagedUnitFolder(programFolder)), files_(files),
      runner_(std::move(runner)),
      unitFolder_(files->configDirectory() / "systemd" / "user"),
      autostart_(AutostartEntries::defaultFolder(*files), files)
{
}

// Takes the runner as a parameter because it is asked before a launcher exists. The Version
// property comes from the running manager, so an installed systemctl without a user manager behind
// it does not pass. The deadline of 5 seconds keeps a hanging manager from holding up the choice.
bool SystemdLaunchControl::userManagerAnswers(ProcessRunner& runner)
{
    ProcessSpec spec;
    spec.executable = "systemctl";
    spec.arguments = {"--user", "--no-pager", "show", "--property=Version"};
    spec.outputLimit = toolOutputLimit;
    spec.deadline = std::chrono::seconds(5);
    const ProcessResult result = runner.run(spec);
    return result.outcome == ProcessResult::Outcome::exited && result.exitStatus == 0
        && result.output.starts_with("Version=");
}

std::string SystemdLaunchControl::execArgument(std::string_view argument)
{
    // In double quotes systemd still reads C escapes after a backslash, "%"
    // as a specifier and "$" as a variable: each is escaped.
    std::string quoted = "\"";
    for (const char c : argument) {
        // A quote or backslash gets a backslash before it, while "%" and "$" are doubled: a"b
        // becomes a\"b, and 5%$x becomes 5%%$$x.
        if (c == '\\' || c == '"')
            quoted += '\\';
        if (c == '%' || c == '$')
            quoted += c;
        quoted += c;
    }
    return quoted + "\"";
}

// The marker has to stay at the very start, where hasGeneratedUnit looks for it. agentStatus
// compares the unit file with this text in full, so a change to the wording here makes units
// written before it read as not registered until registerAgent writes them anew.
std::string SystemdLaunchControl::unitText(const LaunchAgentDescription& agent)
{
    const std::string program = agent.program.string();
    // A line break would end the ExecStart line, and the rest of the path would be read as a
    // directive of its own.
    if (program.find_first_of("\r\n") != std::string::npos)
        throw LaunchError("The agent's program path cannot be started by the service manager: " + program);
    // A failing agent is started again after 5 seconds, but not more than
    // five times a minute: one whose display is gone would otherwise be
    // started for as long as the user manager lives. One that cannot work in
    // this session at all is not started again.
    return std::string(generatedMarker) + " for its helper " + agent.programName()
        + ", started with the graphical session.\n"
          "[Unit]\n"
          "Description="
        + agent.programName() + " (" + agent.label
        + ")\n"
          "Documentation=man:tervalin(1)\n"
          "PartOf=graphical-session.target\n"
          "After=graphical-session.target\n"
          "StartLimitIntervalSec=60\n"
          "StartLimitBurst=5\n"
          "\n"
          "[Service]\n"
          "Type=exec\n"
          "ExecStart="
        + execArgument(program)
        + "\n"
          "Restart=on-failure\n"
          "RestartSec=5\n"
          "RestartPreventExitStatus="
        + std::to_string(agentUnsupportedSessionStatus)
        + "\n"
          "\n"
          "[Install]\n"
          "WantedBy=graphical-session.target\n";
}

fs::path SystemdLaunchControl::packagedUnitFolder(const fs::path& programFolder)
{
    // Goes up two levels from the program folder: "/usr/lib/tervalin" leads to
    // "/usr/lib/systemd/user". A trailing slash would count as one of the levels.
    return programFolder.parent_path().parent_path() / "lib" / "systemd" / "user";
}

// Compares whole lines, so a packaged unit must quote its path just as execArgument does.
// ExecStart="/usr/lib/x/a" matches that program, but the same line without quotes or with a
// further argument does not.
bool SystemdLaunchControl::unitStartsProgram(std::string_view text, const fs::path& program)
{
    const std::string line = "ExecStart=" + execArgument(program.string());
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        // Without a final newline `end` is npos, and substr then cuts the length down to the rest
        // of the text.
        if (text.substr(start, end - start) == line)
            return true;
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    return false;
}

fs::path SystemdLaunchControl::unitPath(std::string_view label) const { return unitFolder_ / unitName(label); }

fs::path SystemdLaunchControl::wantsLink(std::string_view label, std::string_view target) const
{
    // For the target "default.target" the link lies in the folder "default.target.wants", under
    // the unit's own name.
    return unitFolder_ / (std::string(target) + ".wants") / unitName(label);
}

std::optional<std::string> SystemdLaunchControl::readFile(const fs::path& path) const
{
    try {
        return files_->readFile(path);
    } catch (const FileError&) {
        // A missing file and an unreadable one look the same to the callers: no unit there.
        return std::nullopt;
    }
}

bool SystemdLaunchControl::isPackaged(const LaunchAgentDescription& agent) const
{
    const auto packaged = readFile(packagedUnitFolder_ / unitName(agent.label));
    // A unit of the same name that starts another program does not count, as when a build tree
    // runs beside an installed package.
    return packaged && unitStartsProgram(*packaged, agent.program);
}

bool SystemdLaunchControl::hasGeneratedUnit(std::string_view label) const
{
    const auto text = readFile(unitPath(label));
    // A unit file without the marker was not written by this class, so removeGeneratedUnit leaves
    // it alone.
    return text && text->starts_with(generatedMarker);
}

void SystemdLaunchControl::removeGeneratedUnit(std::string_view label)
{
    if (!hasGeneratedUnit(label))
        return;
    // The file goes first: if its removal throws, the links stay and still point to a unit.
    files_->removeItem(unitPath(label));
    removeWantsLinks(label);
}

void SystemdLaunchControl::removeWantsLinks(std::string_view label)
{
    // An earlier version's units were wanted by default.target.
    for (const std::string_view target : {sessionTarget, std::string_view("default.target")}) {
        std::error_code error;
        // The error is dropped, since a link that is not there is an ordinary case.
        fs::remove(wantsLink(label, target), error);
    }
}

ProcessResult SystemdLaunchControl::systemctl(std::vector<std::string> arguments)
{
    ProcessSpec spec;
    spec.executable = "systemctl";
    // No pager and no password prompt: either could wait for a user who does not see it, until the
    // deadline.
    spec.arguments = {"--user", "--no-pager", "--no-ask-password"};
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    spec.outputLimit = toolOutputLimit;
    spec.deadline = toolDeadline;
    return runner_->run(spec);
}

LaunchOutcome SystemdLaunchControl::outcomeOf(const ProcessResult& result, std::string_view tool)
{
    using Outcome = ProcessResult::Outcome;
    if (result.outcome == Outcome::couldNotLaunch)
        return LaunchOutcome::failure(std::string(tool) + " could not be started: " + result.launchError);
    // Tested before the signal, because a tool stopped at its deadline may have ended by one too,
    // and the timeout is the more useful cause to report.
    if (result.timedOut)
        return LaunchOutcome::failure(std::string(tool) + " did not finish in time");
    if (result.outcome == Outcome::signaled)
        return LaunchOutcome::failure(std::string(tool) + " ended by signal " + std::to_string(result.signal));
    if (result.exitStatus != 0) {
        // The tool's own error text is added when there is one; otherwise the message stops after
        // the status, without a dangling colon.
        const std::string said = trimmed(result.error);
        return LaunchOutcome::failure(std::string(tool) + " exited with status " + std::to_string(result.exitStatus)
                                      + (said.empty() ? "" : ": " + said));
    }
    return LaunchOutcome::success();
}

LaunchServiceStatus SystemdLaunchControl::agentStatus(std::string_view descriptionName)
{
    const auto agent = agents_.byName(descriptionName);
    if (!agent)
        return LaunchServiceStatus::notFound;
    // What `systemctl enable` leaves behind is the wants link. Installed, no
    // unit of ours may hide the package's; from a build tree, ours must be
    // this version's, for this tree's program.
    bool unitInPlace = false;
    try {
        // A missing unit file reads as none, which does not equal the text, so it counts as not in
        // place.
        unitInPlace = isPackaged(*agent) ? !hasGeneratedUnit(agent->label)
                                         : readFile(unitPath(agent->label)) == unitText(*agent);
    } catch (const LaunchError&) {
        // A program path no unit can hold: nothing can be registered.
    }
    return unitInPlace && files_->fileExists(wantsLink(agent->label, sessionTarget)) ? LaunchServiceStatus::enabled
                                                                                    : LaunchServiceStatus::notRegistered;
}

void SystemdLaunchControl::registerAgent(std::string_view descriptionName)
{
    const auto agent = agents_.requireName(descriptionName);
    if (!files_->fileExists(agent.program))
        throw LaunchError("The agent's program is missing: " + agent.program.string());
    try {
        if (isPackaged(agent)) {
            // The package's unit starts the installed program: a unit we
            // once wrote for a build tree would hide it.
            removeGeneratedUnit(agent.label);
        } else {
            files_->createDirectory(unitFolder_, true, 0755);
            // Clears links from an earlier registration; the enable below makes the one that the
            // new unit's [Install] section asks for.
            removeWantsLinks(agent.label);
            files_->writeFileAtomically(unitPath(agent.label), unitText(agent), 0644);
        }
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
    // The manager reads a unit file that appeared or changed only when told
    // to, the package's too.
    for (const auto& arguments :
         {std::vector<std::string>{"daemon-reload"}, std::vector<std::string>{"enable", unitName(agent.label)}}) {
        // The reload has to come first, or enable and later starts could work from the old unit.
        // The first failure stops the loop, and a unit file already written stays in place.
        const LaunchOutcome outcome = outcomeOf(systemctl(arguments), "systemctl " + arguments.front());
        if (!outcome.succeeded)
            throw LaunchError(outcome.problem);
    }
}

void SystemdLaunchControl::unregisterAgent(std::string_view descriptionName)
{
    const auto agent = agents_.requireName(descriptionName);
    const bool generated = hasGeneratedUnit(agent.label);
    // Either trace is enough to go on: a generated unit whose link is gone can still be cleaned
    // up, and a packaged unit leaves just the link.
    if (!generated && !files_->fileExists(wantsLink(agent.label, sessionTarget)))
        throw LaunchError("The agent " + agent.label + " is not registered.");
    // Runs while the unit file is still there, so the manager knows what it has to stop and
    // disable. A failure is kept until the end, so that the file is removed and the manager
    // reloaded even then.
    const LaunchOutcome disabled = outcomeOf(systemctl({"disable", "--now", unitName(agent.label)}), "systemctl disable");
    try {
        removeGeneratedUnit(agent.label);
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
    // Makes the manager forget the removed unit. Its result is not looked at: the removal itself
    // is already done.
    systemctl({"daemon-reload"});
    if (!disabled.succeeded)
        throw LaunchError(disabled.problem);
}

LaunchServiceStatus SystemdLaunchControl::loginItemStatus(std::string_view identifier)
{
    return autostart_.isEnabled(identifier) ? LaunchServiceStatus::enabled : LaunchServiceStatus::notRegistered;
}

void SystemdLaunchControl::registerLoginItem(std::string_view identifier, std::string_view name,
                                             const fs::path& program, const std::vector<std::string>& arguments)
{
    // Login items are plain autostart entries here as well, so they work without a unit. The
    // qualified name reaches the free function instead of this method.
    platform::registerLoginItem(autostart_, identifier, name, program, arguments);
}

void SystemdLaunchControl::unregisterLoginItem(std::string_view identifier)
{
    platform::unregisterLoginItem(autostart_, identifier);
}

bool SystemdLaunchControl::isJobLoaded(std::string_view label)
{
    const ProcessResult result = systemctl({"show", "--property=LoadState", "--value", unitName(label)});
    // The exit status alone is not enough, as show also succeeds for an unknown unit and then
    // prints "not-found".
    return outcomeOf(result, "systemctl show").succeeded && trimmed(result.output) == "loaded";
}

LaunchOutcome SystemdLaunchControl::kickstart(std::string_view label, bool restart)
{
    // A start asked for by the application goes through even where the
    // manager gave up starting the failing agent by itself.
    systemctl({"reset-failed", unitName(label)});
    // "start" leaves a running unit as it is, while "restart" also starts a stopped one. The
    // result of reset-failed is ignored, since it may fail for a unit the manager has not loaded,
    // and the start itself decides.
    return outcomeOf(systemctl({restart ? "restart" : "start", unitName(label)}),
                     restart ? "systemctl restart" : "systemctl start");
}

LaunchOutcome SystemdLaunchControl::bootout(std::string_view label)
{
    // A requested stop is no failure, so Restart=on-failure does not bring the agent back. The
    // unit stays enabled and starts again with the next graphical session.
    return outcomeOf(systemctl({"stop", unitName(label)}), "systemctl stop");
}

LaunchOutcome SystemdLaunchControl::terminateProgram(std::string_view programName)
{
    // Uses the same grace of 2 seconds as the detached launcher's endGrace.
    return endProgramProcesses(agents_, programName, std::chrono::seconds(2));
}

LaunchLogExcerpt SystemdLaunchControl::recentOutput(std::string_view label, WallTime since)
{
    // Cuts off the fraction: for 1700000000.9 the journal is asked from @1700000000, so lines from
    // up to a second too early can come back. The exact time is passed on to outputLinesSince
    // below.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since.time_since_epoch()).count();
    ProcessSpec spec;
    spec.executable = "journalctl";
    spec.arguments = {"--user", "--no-pager", "--quiet", "--output=cat", "--unit=" + unitName(label),
                      "--since=@" + std::to_string(seconds)};
    spec.outputLimit = journalOutputLimit;
    spec.deadline = toolDeadline;
    const ProcessResult result = runner_->run(spec);
    const LaunchOutcome outcome = outcomeOf(result, "journalctl");
    // Output that arrived before a failure or timeout is still returned, together with the
    // problem.
    return {outputLinesSince(result.output, since), outcome.succeeded ? std::string() : outcome.problem};
}

} // namespace platform
