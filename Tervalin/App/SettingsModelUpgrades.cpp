// SPDX-License-Identifier: GPL-3.0-or-later
// The model's side of an upgrade under the running application: the agents
// start again from their new programs, and one that does not come up is
// told to the user.
#include "Tervalin/App/AgentFingerprint.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tervalin::app {

namespace {

// The answers of the agents an upgrade restarted: each counts once, and the
// check ends when every one has answered or the deadline has passed.
struct RestartedAgentsCheck {
    // Agents whose answer is still open; each leaves the list with its first answer.
    std::vector<AgentEntry> waiting;
    // Starts with the agents that could not be restarted and grows with those that did not answer
    // properly.
    std::vector<AgentStartFailure> failures;
    AgentStartsDone done;

    // Takes an agent's answer, where no problem means that it came up. The last one to arrive ends
    // the check.
    void answered(const AgentEntry& agent, std::optional<std::string> problem)
    {
        const auto found = std::find_if(waiting.begin(), waiting.end(),
                                        [&](const AgentEntry& each) { return each.key == agent.key; });
        // An agent no longer waiting has been counted, so a reply after the deadline, or the
        // deadline after a reply, changes nothing.
        if (found == waiting.end())
            return;
        waiting.erase(found);
        if (problem)
            failures.push_back({agent, std::move(*problem)});
        if (waiting.empty())
            finish();
    }

    void finish()
    {
        // The callback is taken out before it is called, so a second finish finds none and the
        // result is delivered once.
        if (auto call = std::exchange(done, nullptr))
            call(std::move(failures));
    }
};

std::string secondsText(platform::Duration duration)
{
    const double seconds = std::chrono::duration<double>(duration).count();
    const double rounded = std::round(seconds * 100) / 100;
    std::string text = std::to_string(rounded);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text + " s";
}

} // namespace

// Restarts the given agents in a job, then checks back on the main queue whether they answer. The
// callback gets the list of failures, which is empty when all came up.
void VantrelSettingsModel::restartReplacedAgents(const std::vector<AgentEntry>& agents, AgentStartsDone done)
{
    // With nothing to restart the callback still comes, with no failures, and through the queue
    // rather than from inside this call.
    if (!didStartEngine_ || !supervisingAgents_ || agents.empty()) {
        if (done)
            mainQueue_->async([done = std::move(done)] { done({}); });
        return;
    }
    // Guarded, because the job may end after the model is gone; the check is then left out.
    auto started = lifetime_.guard([this, agents, done = std::move(done)](std::vector<AgentStartFailure> failed) {
        checkRestartedAgentsCameUp(agents, std::move(failed), done);
    });
    // The job captures what it needs and not the model, so it does not depend on the model being
    // alive while it runs.
    runAgentStartingJob([agents, &defaults = backends_.defaults, folder = backends_.programFolder,
                         files = backends_.fileManager, main = mainQueue_,
                         started = std::move(started)](platform::LaunchControl& launch) {
        const platform::Logger& log = vantrel::core::VantrelLogger::app();
        std::vector<AgentStartFailure> failed;
        for (const AgentEntry& agent : agents) {
            const std::string name(agent.label);
            // Registered again, the service manager also reads a unit the
            // package changed.
            if (launch.agentStatus(agent.descriptionName) == platform::LaunchServiceStatus::enabled) {
                // A failed registration is only logged; the restart below is still tried.
                try {
                    launch.registerAgent(agent.descriptionName);
                } catch (const std::exception& error) {
                    log.error("Could not register the helper " + name + " again: " + error.what());
                }
            }
            // A restart ends the running process before it starts the new
            // one: never two of a kind.
            const platform::LaunchOutcome outcome = launch.kickstart(agent.label, true);
            if (outcome.succeeded) {
                log.notice("Restarted the helper " + name + " from its new program");
            } else {
                log.error("Could not restart the helper " + name + ": " + outcome.problem);
                // Kept with its reason, so the check reports this agent without waiting for an
                // answer from it.
                failed.push_back({agent, outcome.problem});
            }
        }
        // A later registration pass of this run finds them as they are now.
        try {
            defaults.set(std::string(agentFingerprintKey), agentBundleFingerprint(folder, *files));
        } catch (const std::exception& error) {
            log.error(std::string("Could not store the agent fingerprint: ") + error.what());
        }
        // The result goes back through the main queue, where the model carries on with it.
        main->async([started, failed = std::move(failed)]() mutable { started(std::move(failed)); });
    });
    mainQueue_->asyncAfter(reprobeAfterRevival, lifetime_.guard([this] { reprobeAgents(); }));
}

// Sorts the agents into those that already failed and those that must still prove themselves by a
// health answer.
void VantrelSettingsModel::checkRestartedAgentsCameUp(const std::vector<AgentEntry>& agents,
                                                      std::vector<AgentStartFailure> failed, AgentStartsDone done)
{
    auto check = std::make_shared<RestartedAgentsCheck>();
    check->failures = std::move(failed);
    check->done = std::move(done);
    for (const AgentEntry& agent : agents) {
        const bool startFailed =
            std::any_of(check->failures.begin(), check->failures.end(),
                        [&](const AgentStartFailure& failure) { return failure.agent.key == agent.key; });
        if (!startFailed) {
            check->waiting.push_back(agent);
            // The line to the process that ended is of no use to the new one.
            connection(agent.key).invalidate();
        }
    }
    // When every restart failed there is nobody to ask, and the failures are reported at once.
    if (check->waiting.empty()) {
        check->finish();
        return;
    }
    // The agents get a moment to start before they are asked. The shared check lives on in the
    // callbacks, however late they come.
    mainQueue_->asyncAfter(reprobeAfterRevival, lifetime_.guard([this, check] {
        // Runs over a copy, because answered erases from the waiting list and would upset a loop
        // over the list itself.
        for (const AgentEntry& agent : std::vector<AgentEntry>(check->waiting)) {
            connection(agent.key).connect()->healthData([check, agent](std::optional<std::string> data) {
                // Data that cannot be decoded counts like no data: the agent has to send a
                // readable health record.
                if (data && vantrel::ipc::decodeAgentHealthData(*data))
                    check->answered(agent, std::nullopt);
                else
                    check->answered(agent, "it did not answer");
            });
        }
        // The deadline runs from the moment the questions are sent, not from the restart.
        mainQueue_->asyncAfter(healthReplyDeadline, [check] {
            for (const AgentEntry& agent : std::vector<AgentEntry>(check->waiting))
                check->answered(agent, "it did not answer within " + secondsText(healthReplyDeadline));
        });
    }));
}

// The wording depends on whether another start will follow. The text is stored under the agent's
// key as well as shown, so that agentDownText can repeat it.
void VantrelSettingsModel::showAgentNotUpAfterUpgrade(const AgentStartFailure& failure, int startsLeft)
{
    const std::string text =
        startsLeft > 0 ? "Did not start from its new program (" + failure.reason + "); starting it again."
                       : "Did not start from its new program: " + failure.reason + ".";
    upgradeStartProblems_.insert_or_assign(std::string(failure.agent.key), text);
    markAgentDown(std::string(failure.agent.key), text);
}

// A stored upgrade problem wins over the caller's text, so the more exact reason is not replaced
// by a general one.
std::string VantrelSettingsModel::agentDownText(std::string_view key, std::string otherwise) const
{
    const auto problem = upgradeStartProblems_.find(key);
    return problem != upgradeStartProblems_.end() ? problem->second : std::move(otherwise);
}

} // namespace tervalin::app
