// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppInstallation.h"

#include "Tervalin/App/AgentTable.h"

#include "Tervalin/App/EarlierVersionFiles.h"
#include "Tervalin/App/Shell/StatusItemsController.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/Notify/linux/NotifySocketName.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelIPC/ServiceNames.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include <sys/wait.h>

namespace tervalin::app::testing {

namespace fs = std::filesystem;

// Nothing runs yet after this: the three programs lie in the program folder, and the two files the
// application reads at its start are written. A test can still replace the configuration before it
// calls startApplication.
AppInstallation::AppInstallation(const Programs& programs, ProgramFiles files) : installation_(files)
{
    installation_.install(programs.application, std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp));
    installation_.install(programs.inputAgent, std::string(vantrel::ipc::VantrelPeerIdentifier::inputAgent));
    installation_.install(programs.windowAgent, std::string(vantrel::ipc::VantrelPeerIdentifier::windowAgent));

    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    // Comes before the preferences store below, since writeConfig makes the folder that the store
    // is opened on.
    writeConfig(config);
    // The sessions have no system tray, and the notice a first start gives
    // about it would cover the windows the tests drive.
    platform::Defaults preferences(configFolder(), std::string(preferencesDomain),
                                   std::make_shared<platform::LinuxFileManager>());
    preferences.set(std::string(StatusItemsController::noTrayNoticeShownKey), true);
}

bool AppInstallation::agentsRegistered() const
{
    // Read afresh: a store holds the file as it was when made.
    const platform::Defaults preferences(configFolder(), std::string(preferencesDomain),
                                         std::make_shared<platform::LinuxFileManager>());
    // Only whether a fingerprint is stored counts, not its value: one left by an earlier start
    // answers true as well.
    return preferences.stringValue(agentFingerprintKey).has_value();
}

// Taken from the installation's own environment, so an XDG_CONFIG_HOME given as `extra` to
// startApplication moves the application's folder but not this one. `at` throws when the variable
// is missing, rather than giving a path outside the temporary home.
fs::path AppInstallation::configFolder() const
{
    // Where the application looks for it inside the temporary home.
    return fs::path(environment({}).at("XDG_CONFIG_HOME")) / "tervalin";
}

void AppInstallation::writeConfig(const vantrel::core::VantrelConfig& config) const
{
    fs::create_directories(configFolder());
    // The stream is a temporary, closed at the end of this statement: an application started after
    // the call finds the whole file.
    std::ofstream(configFolder() / "config.json", std::ios::trunc) << vantrel::core::encodeConfig(config.normalized());
}

std::optional<vantrel::core::VantrelConfig> AppInstallation::readConfig() const
{
    // A file that cannot be opened leaves the text empty, and the decoder gets that like any other
    // content.
    std::ifstream in(configFolder() / "config.json");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return vantrel::core::decodeConfig(text.str());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

AppInstallation::~AppInstallation()
{
    // The application goes first: it starts the agents and revives them, so one killed before it
    // could come back. Both steps run before the members are destroyed, while installation_ can
    // still name its program folder.
    stopApplication();
    endAgents();
}

fs::path AppInstallation::applicationPath() const { return installation_.programFolder() / "Tervalin"; }

std::map<std::string, std::string> AppInstallation::environment(const std::map<std::string, std::string>& extra) const
{
    std::map<std::string, std::string> merged = installation_.environment();
    // Assignment, not insertion, lets `extra` win: with HOME=/a in the installation and HOME=/b in
    // `extra`, the result has /b, and names `extra` leaves out keep their values.
    for (const auto& [name, value] : extra)
        merged[name] = value;
    return merged;
}

// application_ owns the process, so the returned reference holds until stopApplication, the next
// start or the end of the installation. Call stopApplication before starting again: replacing the
// process here does not look at how the earlier one ended.
vantrel::ipc::testing::ChildProcess& AppInstallation::startApplication(const std::map<std::string, std::string>& extra,
                                                                      const std::vector<std::string>& arguments)
{
    // Stays set after stopApplication, so the agents' logs can still be read once the application
    // is gone.
    started_ = true;
    application_ = std::make_unique<vantrel::ipc::testing::ChildProcess>(applicationPath(), arguments,
                                                                         environment(extra));
    return *application_;
}

fs::path AppInstallation::stateFolder() const { return fs::path(environment({}).at("XDG_STATE_HOME")) / "tervalin"; }

std::string AppInstallation::agentLog(std::string_view label) const
{
    std::string text;
    if (!started_)
        return text;
    std::ifstream in(stateFolder() / "logs" / (std::string(label) + ".log"));
    for (std::string line; std::getline(in, line);)
        text += line + "\n";
    return text;
}

std::string AppInstallation::agentLogs() const
{
    std::string text;
    for (const AgentEntry& agent : agentTable)
        text += "--- " + std::string(agent.label) + "\n" + agentLog(agent.label);
    return text;
}

namespace {

// The lines of the input agent that runs now: those since its last start.
std::string latestInputAgent(const std::string& log)
{
    // The last start counts, not the first: a line from an agent that has since been ended would
    // otherwise pass for the word of the running one. Without a start line the whole log is used.
    const auto start = log.rfind("InputAgent launching");
    return start == std::string::npos ? log : log.substr(start);
}

// The number of the last "holds back" line in `log`; 0 when there is none.
int lastHeldBack(const std::string& log)
{
    const std::string marker = "Keyboard watch holds back ";
    const auto at = log.rfind(marker);
    // atoi stops at the first character that is no digit. With the marker at 100 and 26 characters
    // long, reading starts at 126, and "12 chords" there gives 12.
    return at == std::string::npos ? 0 : std::atoi(log.c_str() + at + marker.size());
}

// Neither text contains the other, so a search for one never finds the other. They have to match
// the agent's log word for word.
constexpr std::string_view windowAgentAwayLine = "The window agent does not answer";
constexpr std::string_view windowAgentBackLine = "The window agent answers";

// Whether the last word of the window agent in `log` says it is away (true)
// or answers (false); none before the first.
std::optional<bool> lastWindowAgentWord(const std::string& log)
{
    const auto away = log.rfind(windowAgentAwayLine);
    const auto back = log.rfind(windowAgentBackLine);
    if (away == std::string::npos && back == std::string::npos)
        return std::nullopt;
    // npos is the largest value, so a missing line must be ruled out before positions are
    // compared, or it would seem the latest. Away at 40 and back at 90 gives false; back at 40 and
    // away at 90 gives true.
    return back == std::string::npos || (away != std::string::npos && away > back);
}

} // namespace

int AppInstallation::heldBackChords() const
{
    // The input agent says what it heard of the window agent once its keys
    // follow it: until it has heard that it answers, it may still leave the
    // switcher's and the snap keys' chords to the window manager.
    const std::string log = latestInputAgent(agentLog("com.caldremon.tervalin.input-agent"));
    // An empty optional equals neither false nor true, so an agent that has said nothing yet gives
    // 0 here and in heldBackWithoutTheWindowAgent. Word and number come from the same copy of the
    // log.
    return lastWindowAgentWord(log) == false ? lastHeldBack(log) : 0;
}

int AppInstallation::heldBackWithoutTheWindowAgent() const
{
    const std::string log = latestInputAgent(agentLog("com.caldremon.tervalin.input-agent"));
    return lastWindowAgentWord(log) == true ? lastHeldBack(log) : 0;
}

std::size_t AppInstallation::inputAgentLogMark() const
{
    // Counts from the start of the whole log, not from the agent's last start, so a mark outlasts
    // a restart that adds to the log.
    return agentLog("com.caldremon.tervalin.input-agent").size();
}

bool AppInstallation::inputAgentSaidSince(std::size_t mark, std::string_view text) const
{
    const std::string log = agentLog("com.caldremon.tervalin.input-agent");
    // With a mark of 500, a text that begins at 480 does not count and one at 500 does. A log now
    // shorter than the mark gives false.
    return mark <= log.size() && log.find(text, mark) != std::string::npos;
}

bool AppInstallation::listensFor(std::string_view name) const
{
    const fs::path folder =
        platform::userRuntimeDirectory(environment({}).at("XDG_RUNTIME_DIR")) / "notify";
    const std::string prefix = platform::notify_socket::prefixFor(name);
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty range, and so false,
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(prefix))
            return true;
    }
    return false;
}

void AppInstallation::stopApplication()
{
    if (!application_)
        return;
    // A wait of zero only asks: an application still running gives no status and is no failure.
    // This has to precede the reset, which drops both the status and the error lines.
    if (const auto status = application_->waitForExit(std::chrono::milliseconds(0)); status && WIFSIGNALED(*status)) {
        const int signal = WTERMSIG(*status);
        // Other signals and ordinary exits pass in silence. ADD_FAILURE does not return, so the
        // reset below is reached, also when the destructor calls this.
        if (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT)
            ADD_FAILURE() << "The application crashed: " << strsignal(signal) << "\n"
                          << applicationErrors(application_.get());
    }
    application_.reset();
}

void AppInstallation::endAgents() const
{
    for (const AgentEntry& agent : agentTable) {
        const fs::path program = installation_.programFolder() / agent.programName;
        // The agents are the application's children, not ours, so they are found by program path.
        // That path lies in this installation's folder, which spares agents of the same name
        // running from elsewhere.
        for (const auto& process : platform::processesRunningProgram(program))
            ::kill(process.pid, SIGKILL);
    }
}

bool waitForAgentHealth(vantrel::ipc::testing::ChildProcess& application, const std::string& key,
                        std::chrono::milliseconds limit, tervalin::testing::WaitSite site)
{
    return application.waitForErrorLine("Agent health record: " + key + " process", limit, site);
}

bool openboxTookEveryChange(const vantrel::ipc::testing::ChildProcess& application)
{
    // Counting the changes against those taken is not enough: between two
    // of a set they are equal too.
    bool changed = false;
    bool settled = false;
    // The order of the lines decides. Set, set, aside gives true; a further set gives false until
    // the next closing line. A closing line with no set before it leaves `changed` false, and so
    // the result.
    for (const std::string& line : application.errorLines()) {
        if (line.find(":window-manager-keys] set openbox:") != std::string::npos) {
            changed = true;
            settled = false;
        } else if (line.find("The window manager's shortcuts are set aside") != std::string::npos
                   || line.find("Gave back the window manager's shortcut") != std::string::npos) {
            settled = true;
        }
    }
    return changed && settled;
}

std::vector<std::string> errorLinesOnceEnded(vantrel::ipc::testing::ChildProcess& program,
                                             std::chrono::milliseconds limit)
{
    // No line of ours holds a NUL: the wait ends as the output does.
    program.waitForErrorLine(std::string(1, '\0'), limit);
    // The wait's result is not looked at: when the limit passes first, these are the lines so far.
    return program.errorLines();
}

std::string applicationErrors(const vantrel::ipc::testing::ChildProcess* application)
{
    std::string text = "--- application\n";
    if (application != nullptr)
        for (const std::string& line : application->errorLines())
            text += line + "\n";
    return text;
}

} // namespace tervalin::app::testing
