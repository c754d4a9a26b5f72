// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/SoleWatcher.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"

#include <mutex>

namespace platform {

// Other programs that hold the chords a test names. Safe to use from any
// thread.
class SimKeyChordProbe final : public KeyChordProbe {
public:
    void setHeld(const KeyChordSet& chords)
    {
        std::lock_guard lock(mutex_);
        held_ = chords;
    }
    // The window manager begins to read its settings again: the watcher
    // hears of it, on the thread that calls this.
    void windowManagerRereads() { watcher_.tell(); }
    // How many looks were made, also those that told nothing.
    int looks() const
    {
        std::lock_guard lock(mutex_);
        return looks_;
    }

    std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& chords) override
    {
        std::lock_guard lock(mutex_);
        ++looks_;
        return commonChords(chords, held_);
    }
    Subscription watchHolders(std::function<void()> changed) override { return watcher_.watch(std::move(changed)); }

private:
    mutable std::mutex mutex_;
    KeyChordSet held_;
    int looks_ = 0;
    SoleWatcher<> watcher_;
};

} // namespace platform
