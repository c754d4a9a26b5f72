// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowAgentSession.h"

#include "Support/TestClientCommands.h"
#include "tests/Support/TestMain/WaitRegistry.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tervalin::window_agent::testing {

namespace fs = std::filesystem;
using vantrel::ipc::testing::askClient;
using vantrel::ipc::testing::ChildProcess;
using namespace std::chrono_literals;

// Runs the built agents as child processes against an X session and talks to them through a
// command client. Each program is installed under a peer identifier first, so one and the same
// client can stand in for the application or for the input agent. A configuration has to be
// written before a start method runs, and a start method has to run before anything is asked. The
// public start methods return only after the window agent has logged its first load of the
// configuration, and throw with logs otherwise. Requests then go as text commands through
// application_ or inputAgent_, and the answers come back as text.
tervalin::testing::X11SessionOptions WindowAgentSession::defaultOptions()
{
    tervalin::testing::X11SessionOptions options;
    options.accessibilityBus = true;
    return options;
}

// Only the X session is made here. The three process pointers stay null until a start method fills
// them, so agent(), ask() and agentLog() must not be called before that.
WindowAgentSession::WindowAgentSession(tervalin::testing::X11SessionOptions options,
                                       std::map<std::string, std::string> environment)
    : extraEnvironment_(std::move(environment)), x11_(std::make_unique<tervalin::testing::X11Session>(options))
{
}

// installation_ is declared first and so is destroyed last, after this body, when the process
// objects started from it are gone.
WindowAgentSession::~WindowAgentSession()
{
    // The programs go before the display they are connected to.
    inputAgent_.reset();
    application_.reset();
    agent_.reset();
    x11_.reset();
}

// Merges three layers, built anew for each call, and the later layer wins: a name set by the
// installation, the X session and the constructor's argument ends up with the argument's value.
std::map<std::string, std::string> WindowAgentSession::environment() const
{
    auto variables = installation_.environment();
    for (const auto& [name, value] : x11_->environment())
        variables[name] = value;
    for (const auto& [name, value] : extraEnvironment_)
        variables[name] = value;
    return variables;
}

// The folder comes from the same merged environment the agents are started with, so both sides
// mean the same data home. at() throws std::out_of_range if XDG_DATA_HOME is not set.
void WindowAgentSession::writeConfig(const vantrel::core::VantrelConfig& config)
{
    const fs::path folder = fs::path(environment().at("XDG_DATA_HOME")) /
                            std::string(vantrel::core::AppGroupConfig::identifier) / "Application Support" /
                            "Tervalin";
    vantrel::core::FileConfigStore(folder / std::string(vantrel::core::AppGroupConfig::configFileName),
                                   std::make_shared<platform::LinuxFileManager>())
        .save(config);
}

void WindowAgentSession::startAgent()
{
    // Throws if the window agent does not get ready, so the client at the input agent's place is
    // started only beside an agent that answers.
    startWindowAgent();
    const auto inputClient =
        installation_.install(WINDOW_AGENT_TEST_CLIENT, std::string(vantrel::ipc::VantrelPeerIdentifier::inputAgent));
    inputAgent_ = std::make_unique<ChildProcess>(inputClient, std::vector<std::string>{}, environment());
}

void WindowAgentSession::startBothAgents()
{
    startWindowAgent();
    const auto program =
        installation_.install(INPUT_AGENT_PATH, std::string(vantrel::ipc::VantrelPeerIdentifier::inputAgent));
    inputAgent_ = std::make_unique<ChildProcess>(program, std::vector<std::string>{}, environment());
    // Its tap holds back the chords of the loaded configuration.
    if (!inputAgent_->waitForErrorLine("Keyboard watch holds back", tervalin::testing::X11Session::startLimit))
        throw std::runtime_error("the input agent did not start holding keys back:\n" + x11_->logs());
}

void WindowAgentSession::startAgentProgram()
{
    const auto program =
        installation_.install(WINDOW_AGENT_PATH, std::string(vantrel::ipc::VantrelPeerIdentifier::windowAgent));
    agent_ = std::make_unique<ChildProcess>(program, std::vector<std::string>{}, environment());
}

// The returned reference points into application_, so it holds only until another start method
// replaces the process or the session is destroyed. The variables in `extra` reach the program
// alone; the agent was started without them.
ChildProcess& WindowAgentSession::startAgentServing(const fs::path& program,
                                                    const std::map<std::string, std::string>& extra)
{
    startAgentProgram();
    auto variables = environment();
    for (const auto& [name, value] : extra)
        variables[name] = value;
    const auto installed = installation_.install(program, std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp));
    application_ = std::make_unique<ChildProcess>(installed, std::vector<std::string>{}, variables);
    // Readiness is read from the agent's log, because the program at the application's place need
    // not understand the test client's commands.
    if (!agent_->waitForErrorLine("Runtime kill switch disengaged", tervalin::testing::X11Session::startLimit))
        throw std::runtime_error("the window agent did not start:\n" + agentLog() + x11_->logs());
    return *application_;
}

void WindowAgentSession::startWindowAgent()
{
    startAgentProgram();
    const auto client =
        installation_.install(WINDOW_AGENT_TEST_CLIENT, std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp));
    application_ = std::make_unique<ChildProcess>(client, std::vector<std::string>{}, environment());
    tervalin::testing::WaitInProgress wait("the window agent's first answer", tervalin::testing::X11Session::startLimit,
                                           {});
    // Two things end the loop: this deadline, and the registered wait being given up from outside.
    // Either way control falls through to the throw below.
    const auto deadline = std::chrono::steady_clock::now() + tervalin::testing::X11Session::startLimit;
    while (std::chrono::steady_clock::now() < deadline && !wait.givenUp()) {
        // Answering, and done with its first load of the configuration,
        // which a push must come after.
        if (vantrel::ipc::decodeAgentHealthData(ask("health")) &&
            agent_->waitForErrorLine("Runtime kill switch disengaged", 5s))
            return;
        std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error("the window agent does not answer:\n" + agentLog() + x11_->logs());
}

// Needs a started agent, since agent_ is dereferenced unchecked. Every line gets its own line
// break, so the text can be put straight before the X session's logs in an error message.
std::string WindowAgentSession::agentLog() const
{
    std::string log;
    for (const auto& line : agent_->errorLines())
        log += line + "\n";
    return log;
}

std::string WindowAgentSession::ask(const std::string& command) { return askClient(*application_, command, 20s); }

std::string WindowAgentSession::askAsInputAgent(const std::string& command)
{
    return askClient(*inputAgent_, command, 20s);
}

// Both "none" and "no answer" become an empty list, so a caller cannot tell an agent without
// windows from one that stayed silent. Any other answer is parsed as JSON.
std::vector<vantrel::core::VantrelWindowRecord> WindowAgentSession::windows()
{
    const auto answer = ask("windows");
    if (answer == "none" || answer == "no answer")
        return {};
    return vantrel::core::decodeWindowRecords(platform::json::Reader(platform::json::parse(answer)));
}

// Asks the agent again on every call, so a test can poll it for a change. An empty result means
// that the id was not in that one answer.
std::optional<vantrel::core::VantrelWindowRecord> WindowAgentSession::record(std::uint32_t windowID)
{
    for (auto& window : windows()) {
        if (window.windowID == windowID)
            return window;
    }
    return std::nullopt;
}

void WindowAgentSession::enableWindowsMode()
{
    const auto config = platform::json::write(
        vantrel::core::encodeConfigValue(vantrel::core::VantrelConfig::recommendedWindowsMode()),
        platform::json::WriteStyle::compact);
    // Anything but the literal answer "true" counts as a refusal, a missing answer included.
    if (ask("push " + config) != "true")
        throw std::runtime_error("the window agent refused the configuration:\n" + agentLog());
    // The push is answered once its adoption is queued for the agent's main
    // thread, so a request right after it could still find Windows mode
    // off. The health record is made on that thread after whatever was
    // queued there before: once it is answered, the configuration is in.
    if (!vantrel::ipc::decodeAgentHealthData(ask("health")))
        throw std::runtime_error("the window agent stopped answering:\n" + agentLog());
}

// The values are written as they are given, so they must not contain line breaks. An entry with
// the same id is overwritten.
void WindowAgentSession::installApplication(const std::string& id, const std::string& name, const std::string& exec,
                                            const std::string& wmClass)
{
    const fs::path applications = fs::path(environment().at("XDG_DATA_HOME")) / "applications";
    fs::create_directories(applications);
    // The stream is a temporary, closed at the end of this statement, so the entry is fully
    // written when the method returns.
    std::ofstream(applications / (id + ".desktop")) << "[Desktop Entry]\nType=Application\nName=" << name
                                                     << "\nExec=" << exec << "\nStartupWMClass=" << wmClass << "\n";
}

} // namespace tervalin::window_agent::testing
