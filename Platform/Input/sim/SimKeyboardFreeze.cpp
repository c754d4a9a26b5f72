// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/sim/SimKeyboardFreeze.h"

#include <algorithm>
#include <utility>

namespace platform {

// Keeps a scripted account of who freezes the keyboard, who marked a hold and which agents run,
// and answers the KeyboardFreeze queries from it. agents_ is the newest number given out, and
// agentPresent_ says whether that agent still has the display; freezer_ and marker_ hold such a
// number, 0 when no agent is behind it, or nothing. What the watcher hears of is changed under
// mutex_ and told after the lock is released, so it may ask back at once. Both ways of ending an
// agent go through endLocked and then tell.
Subscription SimKeyboardFreeze::watch(std::function<void(Change)> changed)
{
    return watcher_.watch(std::move(changed));
}

void SimKeyboardFreeze::freezeByTheAgent()
{
    {
        std::lock_guard lock(mutex_);
        freezer_ = agentPresent_ ? agents_ : 0;
        since_ = clock_.uptime();
    }
    watcher_.tell(Change::keysWait);
}

void SimKeyboardFreeze::freezeByAnotherProgram()
{
    {
        std::lock_guard lock(mutex_);
        freezer_ = 0;
        since_ = clock_.uptime();
    }
    watcher_.tell(Change::keysWait);
}

void SimKeyboardFreeze::thawUntilTheAgentsGrab()
{
    {
        std::lock_guard lock(mutex_);
        freezer_ = agentPresent_ ? agents_ : 0;
        // The keyboard stays frozen with its time starting over: frozenFor counts from this
        // moment, although the watcher hears of a thaw.
        since_ = clock_.uptime();
    }
    watcher_.tell(Change::thawed);
}

void SimKeyboardFreeze::thaw()
{
    {
        std::lock_guard lock(mutex_);
        freezer_.reset();
    }
    watcher_.tell(Change::thawed);
}

void SimKeyboardFreeze::markHold()
{
    {
        std::lock_guard lock(mutex_);
        marker_ = agentPresent_ ? agents_ : 0;
        markedSince_ = clock_.uptime();
        // The new number tells this mark from one it replaces; the replaced one is not counted as
        // an ended hold.
        ++marks_;
        markerGone_ = false;
    }
    watcher_.tell(Change::hold);
}

void SimKeyboardFreeze::unmarkHold()
{
    {
        std::lock_guard lock(mutex_);
        // A mark whose agent left the display is not counted. Holds of 200, 500 and 300 ms leave
        // 500 ms here until it is taken.
        if (marker_ && !markerGone_)
            longestEnded_ = std::max(longestEnded_.value_or(Duration::zero()), clock_.uptime() - markedSince_);
        marker_.reset();
    }
    watcher_.tell(Change::hold);
}

std::uint64_t SimKeyboardFreeze::agentArrives()
{
    std::lock_guard lock(mutex_);
    agentPresent_ = true;
    // Numbers are not reused: agent 1 is there from the start, so the first arrival is 2. An older
    // agent stays in running_ until it is ended.
    running_.insert(++agents_);
    return agents_;
}

void SimKeyboardFreeze::agentLeaves()
{
    bool thawed = false;
    {
        std::lock_guard lock(mutex_);
        ++departures_;
        // The mark itself stays, so holdMark can still report it and its age.
        if (marker_)
            markerGone_ = true;
        // Its grabs went with its connection.
        thawed = agentPresent_ && freezer_ == agents_;
        if (thawed)
            freezer_.reset();
        agentPresent_ = false;
    }
    watcher_.tell(Change::departure);
    if (thawed)
        watcher_.tell(Change::thawed);
}

void SimKeyboardFreeze::holdDisplay()
{
    std::lock_guard lock(mutex_);
    displayHolder_ = agents_;
}

void SimKeyboardFreeze::hideAgents(bool hidden)
{
    std::lock_guard lock(mutex_);
    agentsHidden_ = hidden;
}

std::optional<Duration> SimKeyboardFreeze::frozenFor()
{
    std::lock_guard lock(mutex_);
    if (!freezer_)
        return std::nullopt;
    return clock_.uptime() - since_;
}

std::optional<KeyboardFreeze::HoldMark> SimKeyboardFreeze::holdMark()
{
    std::lock_guard lock(mutex_);
    if (!marker_)
        return std::nullopt;
    return HoldMark{marks_, clock_.uptime() - markedSince_, markerGone_, *marker_};
}

std::optional<Duration> SimKeyboardFreeze::takeLongestEndedHold()
{
    std::lock_guard lock(mutex_);
    return std::exchange(longestEnded_, std::nullopt);
}

std::uint64_t SimKeyboardFreeze::agentDepartures()
{
    std::lock_guard lock(mutex_);
    return departures_;
}

std::uint64_t SimKeyboardFreeze::agentOnDisplay()
{
    std::lock_guard lock(mutex_);
    return agentPresent_ ? agents_ : 0;
}

std::optional<int> SimKeyboardFreeze::endAgent(std::uint64_t agent, const std::filesystem::path&, Duration)
{
    std::vector<Change> changes;
    {
        std::lock_guard lock(mutex_);
        ++endingsAsked_;
        // A held display gives no answer, which is not the same as 0 for no process found. The
        // request is counted all the same, and endAgentProcess, which skips this check, can still
        // end the holder.
        if (displayHolder_)
            return std::nullopt;
        if (agentsHidden_ || !running_.contains(agent))
            return 0;
        ended_.push_back(agent);
        // Its mark goes with its connections, when it still had the display.
        if (agentPresent_ && agent == agents_ && marker_ == agent)
            marker_.reset();
        // Comes after the mark is dropped, since endLocked only flags a standing mark as gone and
        // does not remove it.
        changes = endLocked(agent);
    }
    tell(changes, agent);
    return 1;
}

int SimKeyboardFreeze::endAgentProcess(std::uint64_t agent, const std::filesystem::path&)
{
    std::vector<Change> changes;
    {
        std::lock_guard lock(mutex_);
        if (agentsHidden_ || !running_.contains(agent))
            return 0;
        endedByProcess_.push_back(agent);
        changes = endLocked(agent);
    }
    tell(changes, agent);
    return 1;
}

std::vector<KeyboardFreeze::Change> SimKeyboardFreeze::endLocked(std::uint64_t agent)
{
    std::vector<Change> changes;
    running_.erase(agent);
    if (displayHolder_ == agent)
        displayHolder_.reset();
    // An agent that left earlier causes no second departure: with 1 gone and 2 on the display,
    // ending 1 just takes it out of running_.
    if (agentPresent_ && agent == agents_) {
        agentPresent_ = false;
        ++departures_;
        if (marker_)
            markerGone_ = true;
        changes.push_back(Change::departure);
    }
    if (freezer_ == agent) {
        freezer_.reset();
        changes.push_back(Change::thawed);
    }
    return changes;
}

void SimKeyboardFreeze::tell(const std::vector<Change>& changes, std::uint64_t ended)
{
    for (const Change change : changes)
        watcher_.tell(change);
    // Called last and without the mutex, so the callback may bring in the next agent through
    // agentArrives.
    if (processEnded_)
        processEnded_(ended);
}

KeyboardFreeze::KeysLeftDown SimKeyboardFreeze::releaseKeysLeftDown()
{
    // Called before the lock is taken, so it may use this object; the release is counted once it
    // returns.
    if (releasing_)
        releasing_();
    std::lock_guard lock(mutex_);
    ++releases_;
    return {};
}

std::vector<std::uint64_t> SimKeyboardFreeze::ended() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

std::vector<std::uint64_t> SimKeyboardFreeze::endedByProcess() const
{
    std::lock_guard lock(mutex_);
    return endedByProcess_;
}

bool SimKeyboardFreeze::runs(std::uint64_t agent) const
{
    std::lock_guard lock(mutex_);
    return running_.contains(agent);
}

int SimKeyboardFreeze::endingsAsked() const
{
    std::lock_guard lock(mutex_);
    return endingsAsked_;
}

int SimKeyboardFreeze::releases() const
{
    std::lock_guard lock(mutex_);
    return releases_;
}

} // namespace platform
