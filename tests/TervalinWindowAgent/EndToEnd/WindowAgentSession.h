// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent::testing {

// The built window agent on a real X session (tests/Support/X11Session, with
// the accessibility bus), started from a throw-away installation whose home
// is temporary, and called over its service as the application calls it:
// through the test client installed at the application's place.
class WindowAgentSession {
public:
    static tervalin::testing::X11SessionOptions defaultOptions();

    // `environment`: more variables for the agents, over the session's.
    explicit WindowAgentSession(tervalin::testing::X11SessionOptions options = defaultOptions(),
                                std::map<std::string, std::string> environment = {});
    ~WindowAgentSession();

    tervalin::testing::X11Session& x11() { return *x11_; }
    // The environment the agent and the applications it starts get.
    std::map<std::string, std::string> environment() const;

    // Writes the configuration both agents load when they start.
    void writeConfig(const vantrel::core::VantrelConfig& config);
    // Starts the agent and waits until it answers, with the test client at
    // the application's and the input agent's places.
    void startAgent();
    // Starts the window agent and the built input agent, which drives it as
    // the user's keys say, with the test client at the application's place;
    // waits until the input agent holds its chords back.
    void startBothAgents();
    // Starts the agent with `program` at the application's place instead of
    // the test client (it calls the agent as the application does), with
    // the session's environment and `extra` over it; waits until the agent
    // has loaded its configuration. ask() has no client then.
    vantrel::ipc::testing::ChildProcess& startAgentServing(const std::filesystem::path& program,
                                                           const std::map<std::string, std::string>& extra);
    vantrel::ipc::testing::ChildProcess& agent() { return *agent_; }
    vantrel::ipc::testing::ChildProcess& inputAgent() { return *inputAgent_; }
    // The agent's standard error so far, one line after the other.
    std::string agentLog() const;

    // One command of the test client (see its main.cpp) and its answer,
    // from the application's place, or from the input agent's.
    std::string ask(const std::string& command);
    std::string askAsInputAgent(const std::string& command);
    std::vector<vantrel::core::VantrelWindowRecord> windows();
    // Pushes the configuration with Windows mode on, as the application
    // does when the user switches it on.
    void enableWindowsMode();

    // A desktop entry in the installation's data directory:
    // <id>.desktop starting `exec`, its windows of class `wmClass`.
    void installApplication(const std::string& id, const std::string& name, const std::string& exec,
                            const std::string& wmClass);

    // The record of the window with this id, from a fresh list.
    std::optional<vantrel::core::VantrelWindowRecord> record(std::uint32_t windowID);

private:
    void startWindowAgent();
    void startAgentProgram();

    vantrel::ipc::testing::TestInstallation installation_;
    std::map<std::string, std::string> extraEnvironment_;
    std::unique_ptr<tervalin::testing::X11Session> x11_;
    std::unique_ptr<vantrel::ipc::testing::ChildProcess> agent_;
    std::unique_ptr<vantrel::ipc::testing::ChildProcess> application_;
    // The test client at the input agent's place, or the input agent.
    std::unique_ptr<vantrel::ipc::testing::ChildProcess> inputAgent_;
};

} // namespace tervalin::window_agent::testing
