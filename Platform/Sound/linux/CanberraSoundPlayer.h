// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Sound/SoundPlayer.h"

#include <memory>
#include <string>

namespace platform {

// Sounds through libcanberra and the freedesktop sound theme, which reach
// whatever sound server the session runs (PulseAudio or PipeWire) or ALSA.
// Opening the sound context and starting a playback can wait on the server,
// so both happen on `queue`, never on the caller's thread. Where no sound
// service answers, the sounds stay silent and one line says so until a
// playback works again; the context is then opened anew on the next sound.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    struct Options {
        // A libcanberra driver ("pulse", "alsa"); empty lets it choose.
        std::string driver{};
    };

    CanberraSoundPlayer(std::shared_ptr<Queue> queue, Options options);
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(std::string_view name) override;

private:
    class Context;
    const std::shared_ptr<Queue> queue_;
    const std::shared_ptr<Context> context_;
};

} // namespace platform
