// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app::testing {

// The built application and both agents installed in a temporary program
// folder (linked to the build's shared copies of the programs) and home,
// with a configuration whose onboarding is completed, so that the
// application starts its engine and with it the agents. Whatever runs an
// agent program of the folder is ended when it goes.
class AppInstallation {
public:
    // The programs to install.
    struct Programs {
        std::filesystem::path application;
        std::filesystem::path inputAgent;
        std::filesystem::path windowAgent;
    };

    using ProgramFiles = vantrel::ipc::testing::TestInstallation::ProgramFiles;

    // `files`: ownCopies for a test that changes the program files as an
    // upgrade does.
    explicit AppInstallation(const Programs& programs, ProgramFiles files = ProgramFiles::shared);
    ~AppInstallation();
    AppInstallation(const AppInstallation&) = delete;
    AppInstallation& operator=(const AppInstallation&) = delete;

    const vantrel::ipc::testing::TestInstallation& installation() const { return installation_; }
    std::filesystem::path applicationPath() const;
    // Where the application keeps config.json and its preferences, and
    // where its state (the agents' logs among it).
    std::filesystem::path configFolder() const;
    std::filesystem::path stateFolder() const;
    // Replaces the configuration the application finds at its start.
    void writeConfig(const vantrel::core::VantrelConfig& config) const;
    // config.json as it is now; none when it cannot be read or decoded.
    std::optional<vantrel::core::VantrelConfig> readConfig() const;
    // The installation's environment (HOME, XDG_*) with `extra` over it.
    std::map<std::string, std::string> environment(const std::map<std::string, std::string>& extra) const;

    // Starts the application with `arguments`; it lives as long as the
    // installation or until stopped.
    vantrel::ipc::testing::ChildProcess& startApplication(const std::map<std::string, std::string>& extra,
                                                          const std::vector<std::string>& arguments = {});
    // Kills the application that runs; one that has ended by a crash of
    // its own (a fault signal: SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT)
    // fails the test, which may otherwise not have noticed.
    void stopApplication();
    // Ends every process of an agent program of this installation.
    void endAgents() const;
    // What the agent with this job label wrote to its log, as the
    // application's launcher keeps it in the state folder; empty before a
    // start.
    std::string agentLog(std::string_view label) const;
    // Both agents' logs, each under a heading: for a failing test's message.
    std::string agentLogs() const;
    // The key chords the running input agent's event tap holds back, as it
    // last logged them once its grabs were in place, the switcher's and the
    // snap keys' among them: once the application has told it that the
    // window agent answers, and its keys follow that. 0 before, and while it
    // leaves those chords to the window manager, told that the window agent
    // does not answer.
    int heldBackChords() const;
    // The key chords it holds back while it leaves those to the window
    // manager, once its keys follow that word; 0 before, and once told that
    // the window agent answers.
    int heldBackWithoutTheWindowAgent() const;
    // Where the input agent's log ends now, and whether it logged `text`
    // after that.
    std::size_t inputAgentLogMark() const;
    bool inputAgentSaidSince(std::size_t mark, std::string_view text) const;
    // Whether the input agent logged the chords it holds after the mark: it
    // logs each new set once its grabs are in place, so the keys of a
    // configuration saved before the mark are held once this holds, when
    // they differ from the earlier ones.
    bool heldBackSince(std::size_t mark) const { return inputAgentSaidSince(mark, "Keyboard watch holds back "); }
    // Whether the application has registered the agents (it stores their
    // fingerprint once both are registered and started): its next start
    // only starts them, and ends none that runs.
    bool agentsRegistered() const;
    // Whether a program of the installation listens for the notification
    // `name`: its socket is in the notifications' folder (LinuxNotify).
    bool listensFor(std::string_view name) const;

private:
    vantrel::ipc::testing::TestInstallation installation_;
    std::unique_ptr<vantrel::ipc::testing::ChildProcess> application_;
    bool started_ = false;
};

// How long, from the application's start, the agents may take to have
// answered its health probes: it probes them at once, a few times in the
// first seconds and then every 20 s (reviving one that has not answered), so
// on a busy machine the word comes a tick after the agents are up. Beside a
// compile it came up to 17 s after the start.
inline constexpr std::chrono::seconds agentsAnswerLimit{90};

// Whether the application's log says that the agent of `key` answered a
// health probe; waits up to `limit`, known by its caller's `site`.
bool waitForAgentHealth(vantrel::ipc::testing::ChildProcess& application, const std::string& key,
                        std::chrono::milliseconds limit, tervalin::testing::WaitSite site = {});

// Whether openbox has read its file again after each change the
// application made to its key bindings, and at least one was made (as
// Windows mode makes them at the start). openbox lets go of the keyboard and
// the pointer while it reads, and may hand the focus back to the window it
// had before: a key or a click just then can be lost.
bool openboxTookEveryChange(const vantrel::ipc::testing::ChildProcess& application);

// Every line `program` wrote to its standard error, once that has ended
// (the program ended, and nothing it started holds it): what a test reads to
// know that something was never said. Waits up to `limit`.
std::vector<std::string> errorLinesOnceEnded(vantrel::ipc::testing::ChildProcess& program,
                                             std::chrono::milliseconds limit);

// What the application wrote to its standard error, under a heading: for a
// failing test's message. Only the heading while there is no application.
std::string applicationErrors(const vantrel::ipc::testing::ChildProcess* application);

} // namespace tervalin::app::testing
