// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The default output device's level: its volume from 0 (silent) to 1 (the
// device's full, unamplified level) and whether it is muted.
struct OutputLevel {
    float volume = 0;
    bool muted = false;

    friend bool operator==(const OutputLevel&, const OutputLevel&) = default;
};

// The answer to a read: the level, or why there is none. A failed read never
// stands in for a level of 0.
struct OutputReading {
    std::optional<OutputLevel> level{};
    std::string failure{}; // set when level is empty

    friend bool operator==(const OutputReading&, const OutputReading&) = default;
};

// The volume and mute switch of the system's default audio output device.
// Each request answers once, on the queue the caller names; every member may
// be called from any thread and none waits for the sound system.
class OutputAudio {
public:
    using ReadHandler = std::function<void(const OutputReading&)>;
    // true when the device took the change. May be empty.
    using WriteHandler = std::function<void(bool written)>;

    virtual ~OutputAudio() = default;

    virtual void readOutput(std::shared_ptr<Queue> queue, ReadHandler done) = 0;
    // Sets the volume, clamped to 0...1; the balance between the device's
    // channels stays as it was. Leaves the mute switch alone.
    virtual void setVolume(float volume, std::shared_ptr<Queue> queue, WriteHandler done) = 0;
    virtual void setMuted(bool muted, std::shared_ptr<Queue> queue, WriteHandler done) = 0;
    // Calls `handler` on `queue` with a fresh reading whenever the default
    // device's level changes, from here or elsewhere (volume keys, another
    // mixer), and when another device becomes the default; with a failed
    // reading when the sound system goes away. Not called for the current
    // level when the observation starts: read it first.
    [[nodiscard]] virtual Subscription observeOutput(std::shared_ptr<Queue> queue, ReadHandler handler) = 0;
};

} // namespace platform
