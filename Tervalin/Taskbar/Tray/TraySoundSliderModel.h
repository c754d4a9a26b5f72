// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"

#include "Platform/Audio/OutputAudio.h"
#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tervalin::app {

// What the tray's sound block shows. The level is the device's only while
// it is `available`; before the first read answers and after a read failed
// it stands for nothing and is never written to the device.
struct TraySoundSliderState {
    enum class Device { waiting, available, unavailable };

    double volume = 0.5;
    bool muted = false;
    Device device = Device::waiting;
    // Why the device is unavailable.
    std::string failure;

    bool operator==(const TraySoundSliderState&) const = default;
};

// The tray's sound block: the default output's volume and mute, changed by
// the slider and the mute button and followed every 0.5 s while the block is
// shown, so changes made elsewhere (volume keys, another mixer, a new
// default device) come in. A read that fails leaves the level alone and
// marks the device unavailable until a read succeeds: a device that cannot
// be read is never shown as silent, and nothing is written to it meanwhile.
// Main queue only.
class TraySoundSliderModel {
public:
    static constexpr platform::Duration refreshInterval = platform::seconds(0.5);
    // Differences below this are a device's rounding, not a change.
    static constexpr double followTolerance = 0.005;
    // A volume above this unmutes the device it is written to.
    static constexpr double audibleVolume = 0.0001;

    TraySoundSliderModel(platform::OutputAudio& audio, platform::Scheduler& scheduler);

    platform::Published<TraySoundSliderState> state;

    // Reads the device now and every 0.5 s until stop().
    void start();
    void stop();
    bool isFollowing() const { return refreshTimer_.isActive(); }

    // The mute button: the opposite of what is shown, shown at once.
    void toggleMute();
    // The slider: shown at once, written, then the mute state read back (a
    // muted device takes an audible volume as unmuting).
    void setVolume(double volume);
    // One read of the device; its level is taken where it differs from the
    // one shown.
    void refreshFromDevice();

    // "speaker.slash.fill" muted or at 0.001 and below, then
    // "speaker.wave.1.fill" below 0.34, "speaker.wave.2.fill" below 0.67,
    // else "speaker.wave.3.fill".
    static std::string_view speakerSymbolName(double volume, bool muted);
    // The nearest whole percent, halves away from zero.
    static int percent(double volume);

private:
    void publish(TraySoundSliderState next);
    void apply(const platform::OutputReading& reading);
    void followMute();
    bool writable() const { return state.get().device == TraySoundSliderState::Device::available; }

    platform::OutputAudio& audio_;
    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::Queue> mainQueue_;
    platform::Subscription refreshTimer_;
    // Counts the user's changes: a poll that was under way while the user
    // changed the level answers with the level from before and is dropped.
    std::uint64_t userChanges_ = 0;
    Lifetime lifetime_;
};

} // namespace tervalin::app
