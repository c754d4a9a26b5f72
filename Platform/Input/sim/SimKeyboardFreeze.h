// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/SoleWatcher.h"
#include "Platform/Input/KeyboardFreeze.h"

#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace platform {

// A keyboard the test freezes and thaws, input agents that take the display
// and leave it, and an agent's hold mark the test sets and takes away:
// frozen or marked since a moment of the scheduler's clock, until the one
// holding it is ended. Agent 1 has the display from the start. An agent's
// process runs until it is ended, also after the agent left the display;
// ending it calls `processEnded` (the test's launcher, say) with its
// number. Letting go of the keys an agent left down calls `releasing`
// first, as the time that takes on the display. A display held by a stopped
// agent (holdDisplay) answers nobody until that agent's process ends. The
// watcher hears of each change the script makes, on the thread that makes
// it.
class SimKeyboardFreeze final : public KeyboardFreeze {
public:
    explicit SimKeyboardFreeze(const Scheduler& clock, std::function<void(std::uint64_t agent)> processEnded = {},
                               std::function<void()> releasing = {})
        : clock_(clock), processEnded_(std::move(processEnded)), releasing_(std::move(releasing))
    {
    }

    // The agent that has the display freezes the keyboard from now on (a
    // chord it grabbed), or another program does.
    void freezeByTheAgent();
    void freezeByAnotherProgram();
    // Some of the keys held back go through: another program let go, and a
    // key it let through froze the keyboard again for the agent's grab.
    void thawUntilTheAgentsGrab();
    void thaw();
    // The agent that has the display marks a hold from now on (a new mark,
    // also over one that stands), and takes the mark away again.
    void markHold();
    void unmarkHold();
    // A new agent takes the display; answers its number.
    std::uint64_t agentArrives();
    // The agent that has the display leaves it, as its connection ends, and
    // a freeze of its grab with it; its process runs on until it is ended.
    void agentLeaves();
    // The agent that has the display holds the whole display: it answers
    // nobody until that agent's process ends.
    void holdDisplay();
    // The display names no process of any agent from now on (an agent
    // reached over the network, say), or again does.
    void hideAgents(bool hidden);

    Subscription watch(std::function<void(Change)> changed) override;
    std::optional<Duration> frozenFor() override;
    std::optional<HoldMark> holdMark() override;
    std::optional<Duration> takeLongestEndedHold() override;
    std::uint64_t agentDepartures() override;
    std::uint64_t agentOnDisplay() override;
    std::optional<int> endAgent(std::uint64_t agent, const std::filesystem::path& program, Duration limit) override;
    int endAgentProcess(std::uint64_t agent, const std::filesystem::path& program) override;
    KeysLeftDown releaseKeysLeftDown() override;

    // The agents ended, in order: through the display, and by process alone.
    std::vector<std::uint64_t> ended() const;
    std::vector<std::uint64_t> endedByProcess() const;
    // Whether the agent's process still runs.
    bool runs(std::uint64_t agent) const;
    // How many times the display was asked to end an agent, whatever it
    // found.
    int endingsAsked() const;
    int releases() const;

private:
    // With the mutex held: the agent's process ends, and whatever it held
    // goes with it; what the watcher is to hear of.
    std::vector<Change> endLocked(std::uint64_t agent);
    void tell(const std::vector<Change>& changes, std::uint64_t ended);

    const Scheduler& clock_;
    const std::function<void(std::uint64_t)> processEnded_;
    const std::function<void()> releasing_;
    SoleWatcher<Change> watcher_;
    mutable std::mutex mutex_;
    std::uint64_t agents_ = 1;
    bool agentPresent_ = true;
    std::set<std::uint64_t> running_{1};
    bool agentsHidden_ = false;
    // Who freezes the keyboard: an agent, or another program (0).
    std::optional<std::uint64_t> freezer_;
    Duration since_{};
    std::optional<std::uint64_t> marker_;
    Duration markedSince_{};
    std::uint64_t marks_ = 0;
    bool markerGone_ = false;
    std::optional<Duration> longestEnded_;
    std::uint64_t departures_ = 0;
    std::optional<std::uint64_t> displayHolder_;
    std::vector<std::uint64_t> ended_;
    std::vector<std::uint64_t> endedByProcess_;
    int endingsAsked_ = 0;
    int releases_ = 0;
};

} // namespace platform
