// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

    std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& chords) override
    {
        std::lock_guard lock(mutex_);
        return commonChords(chords, held_);
    }

private:
    std::mutex mutex_;
    KeyChordSet held_;
};

} // namespace platform
