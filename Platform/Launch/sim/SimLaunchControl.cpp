// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/sim/SimLaunchControl.h"

namespace platform {

// Plays a launcher in memory, where each agent moves between registered, loaded and running,
// either set directly by the scripting calls or step by step through the LaunchControl calls. An
// agent has to be added, then registered or set to enabled, before a kickstart can start it.
// Scripting calls that name an unknown agent do nothing, while launcher calls answer with an
// error, a failure or an empty result. Login items live apart from agents, in maps keyed by
// identifier. Each public method holds the one mutex for its whole body, and the private helpers
// rely on that.
void SimLaunchControl::addAgent(std::string descriptionName, std::string label, std::string programName)
{
    std::lock_guard lock(mutex_);
    Agent agent;
    agent.descriptionName = std::move(descriptionName);
    agent.label = std::move(label);
    agent.programName = std::move(programName);
    agents_.push_back(std::move(agent));
}

// This can stop a running agent but never starts one: a running agent set to requiresApproval ends
// up unloaded and stopped, and setting it back to enabled only loads it again.
void SimLaunchControl::setStatus(std::string_view descriptionName, LaunchServiceStatus status)
{
    std::lock_guard lock(mutex_);
    if (Agent* agent = byDescription(descriptionName)) {
        agent->status = status;
        agent->loaded = status == LaunchServiceStatus::enabled;
        agent->running = agent->running && agent->loaded;
    }
}

// The status is left alone, so agentStatus() can still say enabled while isJobLoaded() says false
// and kickstart() fails. Registering the agent again loads the job.
void SimLaunchControl::unloadJob(std::string_view label)
{
    std::lock_guard lock(mutex_);
    if (Agent* agent = byLabel(label)) {
        agent->loaded = false;
        agent->running = false;
        agent->hung = false;
    }
}

// The message stays until it is replaced or cleared; a failed registration does not use it up.
void SimLaunchControl::failRegistration(std::string_view descriptionName, std::optional<std::string> message)
{
    std::lock_guard lock(mutex_);
    if (Agent* agent = byDescription(descriptionName))
        agent->registrationFailure = std::move(message);
}

// Only the status is stored. An item enabled here that was never registered has no program, so
// loginItemProgram() still gives nothing for it.
void SimLaunchControl::setLoginItemStatus(std::string identifier, LaunchServiceStatus status)
{
    std::lock_guard lock(mutex_);
    loginItems_.insert_or_assign(std::move(identifier), status);
}

// Since the job stays loaded, a plain kickstart is enough to start the agent again.
void SimLaunchControl::crash(std::string_view label)
{
    std::lock_guard lock(mutex_);
    if (Agent* agent = byLabel(label)) {
        agent->running = false;
        agent->hung = false;
    }
}

void SimLaunchControl::hang(std::string_view label)
{
    std::lock_guard lock(mutex_);
    // A stopped agent cannot hang, so the call is ignored for it.
    if (Agent* agent = byLabel(label); agent && agent->running)
        agent->hung = true;
}

// An agent that is running now is not touched; the flag is read when kickstart() next has to start
// a process.
void SimLaunchControl::setRefusesToStart(std::string_view label, bool refuses)
{
    std::lock_guard lock(mutex_);
    if (Agent* agent = byLabel(label))
        agent->refusesToStart = refuses;
}

void SimLaunchControl::setRecentOutput(std::string_view label, LaunchLogExcerpt excerpt)
{
    std::lock_guard lock(mutex_);
    if (Agent* agent = byLabel(label))
        agent->output = std::move(excerpt);
}

std::vector<SimLaunchControl::Call> SimLaunchControl::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void SimLaunchControl::clearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

bool SimLaunchControl::isRunning(std::string_view label) const
{
    std::lock_guard lock(mutex_);
    const Agent* agent = byLabel(label);
    return agent != nullptr && agent->running;
}

bool SimLaunchControl::isAnswering(std::string_view label) const
{
    std::lock_guard lock(mutex_);
    const Agent* agent = byLabel(label);
    return agent != nullptr && agent->running && !agent->hung;
}

int SimLaunchControl::startCount(std::string_view label) const
{
    std::lock_guard lock(mutex_);
    const Agent* agent = byLabel(label);
    // Starts that were refused are not counted, and an unknown label gives 0.
    return agent == nullptr ? 0 : agent->starts;
}

LaunchServiceStatus SimLaunchControl::agentStatus(std::string_view descriptionName)
{
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, as in the other launcher calls, so calls that fail or throw show
    // up in calls() too.
    record("agentStatus", descriptionName);
    const Agent* agent = byDescription(descriptionName);
    return agent == nullptr ? LaunchServiceStatus::notFound : agent->status;
}

void SimLaunchControl::registerAgent(std::string_view descriptionName)
{
    std::lock_guard lock(mutex_);
    record("register", descriptionName);
    Agent* agent = byDescription(descriptionName);
    if (agent == nullptr)
        throw LaunchError("No agent is described as " + std::string(descriptionName) + ".");
    // A scripted failure comes before the approval check, so its message is the one thrown when
    // both apply. A throw leaves the agent's state as it was.
    if (agent->registrationFailure)
        throw LaunchError(*agent->registrationFailure);
    if (agent->status == LaunchServiceStatus::requiresApproval)
        throw LaunchError("Operation not permitted");
    // Registering an agent that is already enabled succeeds again and does not disturb its running
    // process.
    agent->status = LaunchServiceStatus::enabled;
    agent->loaded = true;
}

void SimLaunchControl::unregisterAgent(std::string_view descriptionName)
{
    std::lock_guard lock(mutex_);
    record("unregister", descriptionName);
    Agent* agent = byDescription(descriptionName);
    // Only notRegistered is refused, so an agent still waiting for approval can be unregistered.
    if (agent == nullptr || agent->status == LaunchServiceStatus::notRegistered)
        throw LaunchError("The agent is not registered.");
    agent->status = LaunchServiceStatus::notRegistered;
    agent->loaded = false;
    agent->running = false;
    agent->hung = false;
}

LaunchServiceStatus SimLaunchControl::loginItemStatus(std::string_view identifier)
{
    std::lock_guard lock(mutex_);
    record("loginItemStatus", identifier);
    const auto found = loginItems_.find(identifier);
    // An unknown login item counts as notRegistered, whereas an unknown agent is reported as
    // notFound.
    return found == loginItems_.end() ? LaunchServiceStatus::notRegistered : found->second;
}

void SimLaunchControl::registerLoginItem(std::string_view identifier, std::string_view,
                                         const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments)
{
    std::lock_guard lock(mutex_);
    record("registerLoginItem", identifier);
    // Registration has no failure path here: it sets enabled over whatever status was there,
    // requiresApproval included. The three maps are written under the same key so that status,
    // program and arguments belong together.
    loginItems_.insert_or_assign(std::string(identifier), LaunchServiceStatus::enabled);
    loginItemPrograms_.insert_or_assign(std::string(identifier), program);
    loginItemArguments_.insert_or_assign(std::string(identifier), arguments);
}

std::vector<std::string> SimLaunchControl::loginItemArguments(std::string_view identifier) const
{
    std::lock_guard lock(mutex_);
    const auto found = loginItemArguments_.find(identifier);
    return found == loginItemArguments_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::filesystem::path> SimLaunchControl::loginItemProgram(std::string_view identifier) const
{
    std::lock_guard lock(mutex_);
    const auto found = loginItems_.find(identifier);
    const auto program = loginItemPrograms_.find(identifier);
    // The status is checked as well as the program, because unregistering leaves the program in
    // its map.
    if (found == loginItems_.end() || found->second != LaunchServiceStatus::enabled
        || program == loginItemPrograms_.end())
        return std::nullopt;
    return program->second;
}

void SimLaunchControl::unregisterLoginItem(std::string_view identifier)
{
    std::lock_guard lock(mutex_);
    record("unregisterLoginItem", identifier);
    const auto found = loginItems_.find(identifier);
    if (found == loginItems_.end() || found->second == LaunchServiceStatus::notRegistered)
        throw LaunchError("The autostart entry is not there.");
    // The entry is marked rather than erased, so a second unregistration throws. The arguments
    // stay readable through loginItemArguments().
    found->second = LaunchServiceStatus::notRegistered;
}

bool SimLaunchControl::isJobLoaded(std::string_view label)
{
    std::lock_guard lock(mutex_);
    record("isJobLoaded", label);
    const Agent* agent = byLabel(label);
    return agent != nullptr && agent->loaded;
}

LaunchOutcome SimLaunchControl::kickstart(std::string_view label, bool restart)
{
    std::lock_guard lock(mutex_);
    record(restart ? "kickstart -k" : "kickstart", label);
    Agent* agent = byLabel(label);
    if (agent == nullptr || !agent->loaded)
        return LaunchOutcome::failure("Could not find service \"" + std::string(label) + "\"");
    // A hung agent still counts as running, so a plain kickstart reports success and leaves it
    // hung; only a restart gets it answering again.
    if (agent->running && !restart)
        return LaunchOutcome::success();
    // The old process ends before the refusal is checked, so a restart that is refused leaves the
    // agent stopped, with its job still loaded.
    agent->running = false;
    agent->hung = false;
    if (agent->refusesToStart)
        return LaunchOutcome::failure(std::string(label) + " exited at once");
    agent->running = true;
    // Counts processes, not calls: kickstart, kickstart, then kickstart -k on a stopped agent give
    // 2, as the second call found it running.
    ++agent->starts;
    return LaunchOutcome::success();
}

LaunchOutcome SimLaunchControl::bootout(std::string_view label)
{
    std::lock_guard lock(mutex_);
    record("bootout", label);
    Agent* agent = byLabel(label);
    if (agent == nullptr || !agent->loaded)
        return LaunchOutcome::failure("No such process");
    // The status stays as it was, so a booted-out agent can remain enabled without a loaded job.
    agent->loaded = false;
    agent->running = false;
    agent->hung = false;
    return LaunchOutcome::success();
}

LaunchOutcome SimLaunchControl::terminateProgram(std::string_view programName)
{
    std::lock_guard lock(mutex_);
    record("terminateProgram", programName);
    bool found = false;
    // Goes through the whole list because several agents may share a program name; all that are
    // running stop, and their jobs stay loaded.
    for (Agent& agent : agents_) {
        if (agent.programName == programName && agent.running) {
            agent.running = false;
            agent.hung = false;
            found = true;
        }
    }
    return found ? LaunchOutcome::success() : LaunchOutcome::failure("No matching processes were found");
}

// The time is ignored: the scripted excerpt comes back whole.
LaunchLogExcerpt SimLaunchControl::recentOutput(std::string_view label, WallTime)
{
    std::lock_guard lock(mutex_);
    record("recentOutput", label);
    const Agent* agent = byLabel(label);
    return agent == nullptr ? LaunchLogExcerpt{} : agent->output;
}

// The caller must already hold the mutex, which is not recursive; locking it here again would
// deadlock.
void SimLaunchControl::record(std::string operation, std::string_view subject)
{
    calls_.push_back({std::move(operation), std::string(subject)});
}

// The pointer leads into agents_, where a later addAgent() may move the elements, so it must not
// outlive the caller's lock. With duplicate names the agent added first wins.
SimLaunchControl::Agent* SimLaunchControl::byDescription(std::string_view descriptionName)
{
    for (Agent& agent : agents_) {
        if (agent.descriptionName == descriptionName)
            return &agent;
    }
    return nullptr;
}

SimLaunchControl::Agent* SimLaunchControl::byLabel(std::string_view label)
{
    for (Agent& agent : agents_) {
        if (agent.label == label)
            return &agent;
    }
    return nullptr;
}

const SimLaunchControl::Agent* SimLaunchControl::byLabel(std::string_view label) const
{
    for (const Agent& agent : agents_) {
        if (agent.label == label)
            return &agent;
    }
    return nullptr;
}

} // namespace platform
