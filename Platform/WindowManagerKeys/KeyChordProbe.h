// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"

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
};

} // namespace platform
