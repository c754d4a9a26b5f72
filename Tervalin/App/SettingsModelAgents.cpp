// SPDX-License-Identifier: GPL-3.0-or-later
// The model's side of the agents' registration and connection, the pointer
// devices and the runtime resume.
#include "Tervalin/App/AgentRegistrationPass.h"
#include "Tervalin/App/InputAgentKeyboardGuard.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Config/PointerDevices.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"

namespace tervalin::app {

using platform::LaunchServiceStatus;

// Supervision is tested when the job is handed in, not when it runs: a job already queued still
// runs after stopSupervisingAgents. The job gets backends_.launch by reference, so that must
// outlive the queue's work.
void VantrelSettingsModel::runAgentStartingJob(std::function<void(platform::LaunchControl&)> job)
{
    if (!supervisingAgents_)
        return;
    utilityQueue_->async([&launch = backends_.launch, job = std::move(job)] { job(launch); });
}

// Clearing the flag makes runAgentStartingJob drop new jobs and ends the re-probe chain at its
// next step, so that chain needs no cancelling here.
void VantrelSettingsModel::stopSupervisingAgents()
{
    supervisingAgents_ = false;
    agentHealthWatchTimer_.cancel();
    keyboardGuard_.reset();
}

// The pass runs on the utility queue and its result travels back to the main queue, where `done`
// publishes it. The job captures no `this`: it reaches the model through `done` alone. Once
// supervision has ended the job is dropped and nothing is published.
void VantrelSettingsModel::registerAgents()
{
    auto done = lifetime_.guard([this](const AgentRegistrationResult& result) {
        // lastError holds one text, so of several failures the last one stays.
        for (const std::string& failure : result.failures)
            lastError.set(failure);
        // With the descriptions missing, the approval shown before is left as it was.
        if (!result.descriptionsMissing)
            launchAgentApprovalRequired.set(result.approvalRequired);
    });
    runAgentStartingJob([&defaults = backends_.defaults, folder = backends_.programFolder,
                         files = backends_.fileManager, main = mainQueue_, done](platform::LaunchControl& launch) {
        AgentRegistrationResult result = runAgentRegistrationPass(launch, defaults, folder, *files);
        main->async([done, result = std::move(result)] { done(result); });
    });
}

void VantrelSettingsModel::connectAgents()
{
    refreshLaunchAgentApproval();
    probeAgentHealth(inputAgentEntry.key);
    probeAgentHealth(windowAgentEntry.key);
    reprobeUntilBothAnswer();
    pushConfigToAgents(config.get());
    refreshPointerDevices();
    if (hooks_.refreshWindows)
        hooks_.refreshWindows();
}

void VantrelSettingsModel::reprobeAgents()
{
    refreshLaunchAgentApproval();
    probeAgentHealth(inputAgentEntry.key);
    probeAgentHealth(windowAgentEntry.key);
}

void VantrelSettingsModel::reprobeUntilBothAnswer()
{
    // Each call makes the steps of an earlier chain stale, as they carry the older number.
    // Connecting again therefore leaves one chain running, not two.
    const unsigned generation = ++reprobeGeneration_;
    mainQueue_->asyncAfter(reprobeAfterConnect, lifetime_.guard([this, generation] {
                               reprobeStep(generation, reprobeAfterConnect);
                           }));
}

// `waited` is the time since the chain began, not since the last step. The steps fall at 0.75 s,
// 1.5 s, 3 s, 6 s and so on, each scheduling the next.
void VantrelSettingsModel::reprobeStep(unsigned generation, platform::Duration waited)
{
    if (generation != reprobeGeneration_ || !supervisingAgents_)
        return;
    // The steps at 0.75 s and 1.5 s are the re-probe of both; later ones
    // ask only an agent still silent.
    const bool ofBoth = waited <= reprobeAfterRevival;
    bool anyMissing = false;
    for (const AgentEntry* agent : {&inputAgentEntry, &windowAgentEntry}) {
        // An entry in agentHealth counts as an answer. It is read before this step's probes go
        // out, so what they bring counts from the next step on.
        if (agentHealth.get().contains(agent->key))
            continue;
        anyMissing = true;
        // In the first two steps the loop only notes who is silent; reprobeAgents below asks both,
        // and probing here as well would ask a silent agent twice.
        if (!ofBoth)
            probeAgentHealth(agent->key);
    }
    if (ofBoth)
        reprobeAgents();
    // After the second, each step comes twice as long after the start as
    // the one before.
    const platform::Duration next = waited < reprobeAfterRevival ? reprobeAfterRevival : waited * 2;
    // The step at 0.75 s goes on even when both have answered, so the one at 1.5 s still comes.
    // From then on the chain ends once none is missing, or when the next step would fall later
    // than healthWatchInterval less revivalCheckDelay, even with an agent still silent.
    if ((waited >= reprobeAfterRevival && !anyMissing) || next > healthWatchInterval - revivalCheckDelay)
        return;
    // The delay is the difference between the two times: from 1.5 s to 3 s it waits another 1.5 s.
    mainQueue_->asyncAfter(next - waited, lifetime_.guard([this, generation, next] { reprobeStep(generation, next); }));
}

// Goes to the utility queue directly, not through runAgentStartingJob: it only reads the status,
// so it also works when supervision has ended.
void VantrelSettingsModel::refreshLaunchAgentApproval()
{
    auto publish = lifetime_.guard([this](bool required) { launchAgentApprovalRequired.set(required); });
    utilityQueue_->async([&launch = backends_.launch, main = mainQueue_, publish] {
        // The window agent is asked only when the input agent does not
        // already wait for approval.
        const bool required =
            launch.agentStatus(inputAgentEntry.descriptionName) == LaunchServiceStatus::requiresApproval
            || launch.agentStatus(windowAgentEntry.descriptionName) == LaunchServiceStatus::requiresApproval;
        main->async([publish, required] { publish(required); });
    });
}

void VantrelSettingsModel::kickstartAgent(std::string_view label)
{
    // The label is copied because the view's text may be gone by the time the job runs. Passing
    // true to kickstart is what sets this apart from startAgent, which passes false. A failure
    // goes to the debug log, not to lastError.
    runAgentStartingJob([label = std::string(label)](platform::LaunchControl& launch) {
        const platform::LaunchOutcome outcome = launch.kickstart(label, true);
        if (!outcome.succeeded)
            vantrel::core::VantrelLogger::app().debug("Restarting " + label + " failed: " + outcome.problem);
    });
}

void VantrelSettingsModel::startAgent(std::string_view label)
{
    runAgentStartingJob([label = std::string(label)](platform::LaunchControl& launch) {
        const platform::LaunchOutcome outcome = launch.kickstart(label, false);
        if (!outcome.succeeded)
            vantrel::core::VantrelLogger::app().debug("kickstart " + label + " failed: " + outcome.problem);
    });
}

void VantrelSettingsModel::refreshPointerDevices()
{
    inputAgentClient_->connect()->currentPointerDevicesData(
        lifetime_.guard([this](std::optional<std::string> data) { handlePointerDevicesReply(std::move(data)); }));
}

void VantrelSettingsModel::handlePointerDevicesReply(std::optional<std::string> data)
{
    // No data: the agent has none to give, or could not be reached; the next
    // connection asks again.
    if (!data)
        return;
    // Filled completely before anything is merged: if the third record of three cannot be decoded,
    // the first two are dropped as well and the known devices stay as they were.
    std::vector<vantrel::core::PointerDeviceRecord> devices;
    try {
        const platform::json::Value document = platform::json::parse(*data);
        const platform::json::Reader list(document);
        for (std::size_t index = 0; index < list.size(); ++index)
            devices.push_back(vantrel::core::decodePointerDeviceRecord(list.element(index)));
    } catch (const std::exception& error) {
        lastError.set(std::string(error.what()));
        return;
    }
    mergeKnownPointerDevices(devices);
}

void VantrelSettingsModel::resumeRuntime()
{
    // Only a refusal is reported; success leaves lastError untouched.
    inputAgentClient_->connect()->setRuntimeKillSwitchEngaged(false, lifetime_.guard([this](bool released) {
        if (!released)
            lastError.set(std::string("Input Helper is reconnecting. Resume again once it is ready."));
    }));
}

void VantrelSettingsModel::reportAgentCallError(std::string description) { lastError.set(std::move(description)); }

void VantrelSettingsModel::stopAndUnregisterAgents(std::function<void()> done)
{
    // Stopped on purpose, they stay stopped: the watch would otherwise start
    // them again at its next tick.
    stopSupervisingAgents();
    auto finished = lifetime_.guard([done = std::move(done)] {
        if (done)
            done();
    });
    // Queued directly, since runAgentStartingJob would drop the job now that supervision is off.
    utilityQueue_->async([&launch = backends_.launch, &defaults = backends_.defaults, main = mainQueue_, finished] {
        stopAndUnregisterAgentJobs(launch);
        // Caught here so that a failure to remove the key is only logged and `finished` is still
        // posted to the main queue.
        try {
            defaults.remove(agentFingerprintKey);
        } catch (const std::exception& error) {
            vantrel::core::VantrelLogger::app().error(std::string("Could not forget the agent fingerprint: ")
                                                      + error.what());
        }
        main->async(finished);
    });
}

} // namespace tervalin::app
