// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/sim/SimKeyboardFreeze.h"

#include <algorithm>
#include <utility>

namespace platform {

Subscription SimKeyboardFreeze::watch(std::function<void(Change)> changed)
{
    return watcher_.watch(std::move(changed));
}

void SimKeyboardFreeze::freezeBy(std::filesystem::path program)
{
    {
        std::lock_guard lock(mutex_);
        holder_ = std::move(program);
        since_ = clock_.uptime();
    }
    watcher_.tell(Change::keysWait);
}

void SimKeyboardFreeze::thaw()
{
    {
        std::lock_guard lock(mutex_);
        holder_.reset();
    }
    watcher_.tell(Change::thawed);
}

void SimKeyboardFreeze::markHoldBy(std::filesystem::path program)
{
    {
        std::lock_guard lock(mutex_);
        marker_ = std::move(program);
        markedSince_ = clock_.uptime();
        ++marks_;
        markerGone_ = false;
    }
    watcher_.tell(Change::hold);
}

void SimKeyboardFreeze::unmarkHold()
{
    {
        std::lock_guard lock(mutex_);
        if (marker_ && !markerGone_)
            longestEnded_ = std::max(longestEnded_.value_or(Duration::zero()), clock_.uptime() - markedSince_);
        marker_.reset();
    }
    watcher_.tell(Change::hold);
}

void SimKeyboardFreeze::agentLeaves()
{
    {
        std::lock_guard lock(mutex_);
        ++departures_;
        if (marker_)
            markerGone_ = true;
    }
    watcher_.tell(Change::departure);
}

void SimKeyboardFreeze::holdDisplay(std::filesystem::path program)
{
    std::lock_guard lock(mutex_);
    displayHolder_ = std::move(program);
}

void SimKeyboardFreeze::hideClients(bool hidden)
{
    std::lock_guard lock(mutex_);
    clientsHidden_ = hidden;
}

void SimKeyboardFreeze::hideProcesses(bool hidden)
{
    std::lock_guard lock(mutex_);
    processesHidden_ = hidden;
}

std::optional<Duration> SimKeyboardFreeze::frozenFor()
{
    std::lock_guard lock(mutex_);
    if (!holder_)
        return std::nullopt;
    return clock_.uptime() - since_;
}

std::optional<KeyboardFreeze::HoldMark> SimKeyboardFreeze::holdMark()
{
    std::lock_guard lock(mutex_);
    if (!marker_)
        return std::nullopt;
    return HoldMark{marks_, clock_.uptime() - markedSince_, markerGone_};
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

std::optional<int> SimKeyboardFreeze::endClientsOf(const std::filesystem::path& program, Duration)
{
    bool thawed = false;
    {
        std::lock_guard lock(mutex_);
        ++clientEndingsAsked_;
        if (displayHolder_)
            return std::nullopt;
        if (clientsHidden_ || processesHidden_)
            return 0;
        ended_.push_back(program);
        thawed = endLocked(program);
        // Its mark goes with its clients.
        if (marker_ == program)
            marker_.reset();
    }
    watcher_.tell(Change::departure);
    if (thawed)
        watcher_.tell(Change::thawed);
    if (endProcesses_)
        endProcesses_(program);
    return 1;
}

int SimKeyboardFreeze::endProcessesOf(const std::filesystem::path& program)
{
    bool thawed = false;
    {
        std::lock_guard lock(mutex_);
        if (processesHidden_)
            return 0;
        endedByProcess_.push_back(program);
        thawed = endLocked(program);
        if (displayHolder_ == program)
            displayHolder_.reset();
    }
    watcher_.tell(Change::departure);
    if (thawed)
        watcher_.tell(Change::thawed);
    if (endProcesses_)
        endProcesses_(program);
    return 1;
}

bool SimKeyboardFreeze::endLocked(const std::filesystem::path& program)
{
    const bool thawed = holder_ == program;
    if (thawed)
        holder_.reset();
    if (marker_ == program)
        markerGone_ = true;
    ++departures_;
    return thawed;
}

KeyboardFreeze::KeysLeftDown SimKeyboardFreeze::releaseKeysLeftDown()
{
    std::lock_guard lock(mutex_);
    ++releases_;
    return {};
}

std::vector<std::filesystem::path> SimKeyboardFreeze::ended() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

std::vector<std::filesystem::path> SimKeyboardFreeze::endedByProcess() const
{
    std::lock_guard lock(mutex_);
    return endedByProcess_;
}

int SimKeyboardFreeze::clientEndingsAsked() const
{
    std::lock_guard lock(mutex_);
    return clientEndingsAsked_;
}

int SimKeyboardFreeze::releases() const
{
    std::lock_guard lock(mutex_);
    return releases_;
}

} // namespace platform
