// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/SoleWatcher.h"
#include "Platform/Input/KeyboardFreeze.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A keyboard the test freezes and thaws, and an input agent's hold mark the
// test sets and takes away: frozen or marked since a moment of the
// scheduler's clock, until the program holding it is ended. Ending a
// program's clients ends its processes in the simulated session through
// `endProcesses` (the test's launcher, say), unless the display is held by
// a stopped program (holdDisplay), which only ending the processes ends.
// The watcher hears of each change the script makes, on the thread that
// makes it.
class SimKeyboardFreeze final : public KeyboardFreeze {
public:
    explicit SimKeyboardFreeze(const Scheduler& clock,
                               std::function<void(const std::filesystem::path&)> endProcesses = {})
        : clock_(clock), endProcesses_(std::move(endProcesses))
    {
    }

    // The program that runs `program` holds the keyboard from now on.
    void freezeBy(std::filesystem::path program);
    void thaw();
    // The agent `program` marks a hold from now on (a new mark, also over
    // one that stands), and takes the mark away again.
    void markHoldBy(std::filesystem::path program);
    void unmarkHold();
    // The agent leaves the display, as its connection ends.
    void agentLeaves();
    // The program holds the whole display: it answers nobody until that
    // program's processes end.
    void holdDisplay(std::filesystem::path program);
    // The display names no connection of any process of ours from now on
    // (a process of another pid namespace, say), or again does; and no
    // process of the program is found on this display, or again is.
    void hideClients(bool hidden);
    void hideProcesses(bool hidden);

    Subscription watch(std::function<void(Change)> changed) override;
    std::optional<Duration> frozenFor() override;
    std::optional<HoldMark> holdMark() override;
    std::optional<Duration> takeLongestEndedHold() override;
    std::uint64_t agentDepartures() override;
    std::optional<int> endClientsOf(const std::filesystem::path& program, Duration limit) override;
    int endProcessesOf(const std::filesystem::path& program) override;
    KeysLeftDown releaseKeysLeftDown() override;

    // What was ended, in order: by the display, and by process alone.
    std::vector<std::filesystem::path> ended() const;
    std::vector<std::filesystem::path> endedByProcess() const;
    // How many times the display was asked to end a program's clients,
    // whatever it found.
    int clientEndingsAsked() const;
    int releases() const;

private:
    // With the mutex held: whatever `program` held goes with it; whether
    // the keyboard thawed.
    bool endLocked(const std::filesystem::path& program);

    const Scheduler& clock_;
    const std::function<void(const std::filesystem::path&)> endProcesses_;
    SoleWatcher<Change> watcher_;
    mutable std::mutex mutex_;
    bool clientsHidden_ = false;
    bool processesHidden_ = false;
    std::optional<std::filesystem::path> holder_;
    Duration since_{};
    std::optional<std::filesystem::path> marker_;
    Duration markedSince_{};
    std::uint64_t marks_ = 0;
    bool markerGone_ = false;
    std::optional<Duration> longestEnded_;
    std::uint64_t departures_ = 0;
    std::optional<std::filesystem::path> displayHolder_;
    std::vector<std::filesystem::path> ended_;
    std::vector<std::filesystem::path> endedByProcess_;
    int clientEndingsAsked_ = 0;
    int releases_ = 0;
};

} // namespace platform
