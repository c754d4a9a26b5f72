// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "Platform/Input/KeyChordSet.h"

#include <functional>
#include <optional>

namespace platform {

// Which chords another program of the session holds for itself, so that it
// and not we would get them.
class KeyChordProbe {
public:
    virtual ~KeyChordProbe() = default;

    // The chords of `chords` that another program holds now; none when it
    // cannot be told now without taking one from the window manager (see
    // OpenboxReads). Makes round trips to the display: never on a thread
    // that must not wait.
    virtual std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& chords) = 0;

    // Tells `changed`, on a thread of the probe's own that it must not hold
    // up, whenever other programs may have taken or let go of chords without
    // a word to us, until the subscription ends: the window manager began to
    // read its settings again, or another took its place. A probe that hears
    // of no such change tells nothing.
    [[nodiscard]] virtual Subscription watchHolders(std::function<void()> changed)
    {
        static_cast<void>(changed);
        return {};
    }
};

} // namespace platform
