// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgentSession.h"

#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <sys/wait.h>

namespace tervalin::input_agent::testing {

namespace fs = std::filesystem;
using tervalin::testing::eventually;

// Runs the agent as a separate process on its own X session and judges it from outside, by the
// files it writes and the clients the X server still lists. Configuration goes into the temporary
// home first, then startAgent launches the process and endAgent sees it out. Everything said about
// held chords is read from the agent's log, which successive agents of one session share. The
// methods that use the agent need a startAgent before them, since the pointer to it is null until
// then.
AgentSession::AgentSession()
{
    const auto runtime = home_.root() / "run";
    fs::create_directory(runtime);
    // The XDG rules want a runtime directory that only its user can enter; creating it leaves the
    // mode to the umask.
    fs::permissions(runtime, fs::perms::owner_all);
    home_.setVariable("XDG_RUNTIME_DIR", runtime.string());
    home_.setVariable("TERVALIN_DESKTOP", "x11");
    session_.emplace();
}

void AgentSession::writeConfig(const vantrel::core::VantrelConfig& config)
{
    vantrel::core::FileConfigStore(vantrel::core::AppGroupConfig::configURL(files_),
                                   std::make_shared<platform::LinuxFileManager>())
        .save(config);
}

void AgentSession::writeConfigText(std::string_view text)
{
    const fs::path file = vantrel::core::AppGroupConfig::configURL(files_);
    files_.createDirectory(file.parent_path(), true, 0700);
    files_.writeFileAtomically(file, text);
}

std::string AgentSession::pauseState() const
{
    // A file that cannot be opened gives an empty string here, not an exception.
    std::ifstream in(vantrel::core::AppGroupConfig::sharedStateURL(files_, vantrel::core::RuntimePauseStore::fileName));
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void AgentSession::startAgent(tervalin::testing::X11Session::Environment environment)
{
    // An agent started again logs after the one before it, in the same file.
    const std::size_t before = agentLog().size();
    // The session owns the process and this class only points to it. The name given here must
    // match the log file that agentLog opens.
    agent_ = &session_->startClient({INPUT_AGENT_PATH}, std::move(environment), "input-agent");
    // Released after its first load, and the chords of that configuration
    // held back.
    if (!eventually([&] { return agentLog().find("holds back ", before) != std::string::npos && heldBackChords() > 0; },
                    tervalin::testing::X11Session::startLimit))
        throw std::runtime_error("the agent did not start holding keys back:\n" + agentLog());
}

int AgentSession::heldBackChords() const
{
    const std::string content = agentLog();
    const std::string marker = "holds back ";
    // The last report counts: after "holds back 12" and then "holds back 0" the result is 0. A
    // restarted agent that has not reported yet still shows its predecessor's number, so
    // startAgent also looks for a report past the old end of the log.
    const auto at = content.rfind(marker);
    return at == std::string::npos ? 0 : std::atoi(content.c_str() + at + marker.size());
}

std::string AgentSession::agentLog() const
{
    std::ifstream in(session_->directory() / "input-agent.log");
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void AgentSession::endAgent(tervalin::testing::WaitSite site)
{
    const pid_t process = agent_->pid();
    agent_->terminate();
    const auto status = agent_->status();
    // Any exit code is accepted; only death by a signal or a missing status throws.
    if (!status || !WIFEXITED(*status))
        throw std::runtime_error("the agent did not end by itself on SIGTERM:\n" + agentLog());
    // The server carries out what a client sent before it reads the end of
    // its connection, which it does at once: the process has ended.
    if (!eventually([&] { return !session_->state().hasClientOfProcess(process); }, std::chrono::seconds(10), site))
        throw std::runtime_error("the X server still serves the ended agent's connection");
}

int AgentSession::agentLogLines(const std::string& text) const
{
    const std::string content = agentLog();
    int count = 0;
    for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
        ++count;
    return count;
}

fs::path AgentSession::startRecorder(const std::string& name)
{
    const fs::path applications = home_.home() / ".local" / "share" / "applications";
    fs::create_directories(applications);
    // The temporary stream closes at the end of this statement, so the entry is written out before
    // the recorder starts.
    std::ofstream(applications / (applicationOf(name) + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name << " recorder\nExec="
        << tervalin::testing::X11Session::keyRecorderPath().string() << "\nStartupWMClass=" << name << "\n";
    const fs::path log = session_->directory() / (name + "-keys.log");
    session_->startKeyRecorder(name, name + " recorder", log);
    if (!session_->waitForActiveClass(name) ||
        !eventually([&] { return tervalin::testing::keyLogHasLine(log, "focus-in"); }))
        throw std::runtime_error("the recorder did not get the focus:\n" + session_->logs());
    return log;
}

} // namespace tervalin::input_agent::testing
