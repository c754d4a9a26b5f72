// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"

namespace platform {

// Which chords another program of the session holds for itself, so that it
// and not we would get them.
class KeyChordProbe {
public:
    virtual ~KeyChordProbe() = default;

    // The chords of `chords` that another program holds now. Makes round
    // trips to the display: never on a thread that must not wait.
    virtual KeyChordSet heldElsewhere(const KeyChordSet& chords) = 0;
};

} // namespace platform
