// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Launch/LaunchControl.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The launcher of a simulated session. Agents are added by the test with
// their description name, label and program name; every call is recorded.
// Registering loads an agent's job without starting it, a kickstart starts
// it, bootout and unregistering stop and unload it, as the real launchers
// do. The test can make a running agent crash or hang (keep running but
// answer nothing), make it refuse to start, fail a registration, or ask for
// the user's approval. Whoever plays the agents' services asks isAnswering()
// whether to answer. Thread-safe.
class SimLaunchControl final : public LaunchControl {
public:
    struct Call {
        // "agentStatus", "register", "unregister", "loginItemStatus",
        // "registerLoginItem", "unregisterLoginItem", "isJobLoaded", "kickstart", "kickstart -k",
        // "bootout", "terminateProgram", "recentOutput".
        std::string operation;
        // The description name, identifier, label or program name.
        std::string subject;

        friend bool operator==(const Call&, const Call&) = default;
    };

    void addAgent(std::string descriptionName, std::string label, std::string programName);

    // --- Scripting.
    // An enabled agent's job is loaded, any other's is not.
    void setStatus(std::string_view descriptionName, LaunchServiceStatus status);
    // The launcher lost the job of a registered agent (it stopped too).
    void unloadJob(std::string_view label);
    // The next registrations of that agent throw LaunchError with `message`;
    // none clears it.
    void failRegistration(std::string_view descriptionName, std::optional<std::string> message);
    void setLoginItemStatus(std::string identifier, LaunchServiceStatus status);
    // The running agent ends, as if it had crashed; its job stays loaded.
    void crash(std::string_view label);
    // The running agent keeps running but answers nothing until it is
    // restarted.
    void hang(std::string_view label);
    // Starts of the agent fail from now on (or work again).
    void setRefusesToStart(std::string_view label, bool refuses);
    void setRecentOutput(std::string_view label, LaunchLogExcerpt excerpt);

    // --- Observation.
    std::vector<Call> calls() const;
    void clearCalls();
    bool isRunning(std::string_view label) const;
    bool isAnswering(std::string_view label) const;
    // Starts of the agent so far (each a new process).
    int startCount(std::string_view label) const;
    // The program of a registered login item.
    std::optional<std::filesystem::path> loginItemProgram(std::string_view identifier) const;
    // The arguments it was last registered with.
    std::vector<std::string> loginItemArguments(std::string_view identifier) const;

    // --- LaunchControl.
    LaunchServiceStatus agentStatus(std::string_view descriptionName) override;
    void registerAgent(std::string_view descriptionName) override;
    void unregisterAgent(std::string_view descriptionName) override;
    LaunchServiceStatus loginItemStatus(std::string_view identifier) override;
    void registerLoginItem(std::string_view identifier, std::string_view name,
                           const std::filesystem::path& program,
                           const std::vector<std::string>& arguments) override;
    void unregisterLoginItem(std::string_view identifier) override;
    bool isJobLoaded(std::string_view label) override;
    LaunchOutcome kickstart(std::string_view label, bool restart) override;
    LaunchOutcome bootout(std::string_view label) override;
    LaunchOutcome terminateProgram(std::string_view programName) override;
    LaunchLogExcerpt recentOutput(std::string_view label, WallTime since) override;

private:
    struct Agent {
        std::string descriptionName;
        std::string label;
        std::string programName;
        LaunchServiceStatus status = LaunchServiceStatus::notRegistered;
        std::optional<std::string> registrationFailure;
        bool loaded = false;
        bool running = false;
        bool hung = false;
        bool refusesToStart = false;
        int starts = 0;
        LaunchLogExcerpt output;
    };

    void record(std::string operation, std::string_view subject);
    Agent* byDescription(std::string_view descriptionName);
    Agent* byLabel(std::string_view label);
    const Agent* byLabel(std::string_view label) const;

    mutable std::mutex mutex_;
    std::vector<Agent> agents_;
    std::map<std::string, LaunchServiceStatus, std::less<>> loginItems_;
    std::map<std::string, std::filesystem::path, std::less<>> loginItemPrograms_;
    std::map<std::string, std::vector<std::string>, std::less<>> loginItemArguments_;
    std::vector<Call> calls_;
};

} // namespace platform
