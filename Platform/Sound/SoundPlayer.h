// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// The system's short sounds, played by name ("Glass", "Pop", "Tink",
// "Basso"). Each call starts a playback of its own; nothing is queued or
// coalesced. A name the system does not provide plays nothing and reports
// nothing, and where no sound service answers every call stays silent. May
// be called from any thread; it never waits for the sound.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    virtual void play(std::string_view name) = 0;
};

} // namespace platform
