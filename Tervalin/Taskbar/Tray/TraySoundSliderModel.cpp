// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TraySoundSliderModel.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

using Device = TraySoundSliderState::Device;

// Keeps one published state in step with the default output's volume and mute, in both directions.
// User changes are published at once and also written to the device, while a read on start() and
// on each timer tick brings in what changed elsewhere. Answers arrive later on the main queue, so
// userChanges_ tells a callback whether the user has acted since. User changes are ignored until a
// read has succeeded, and again after one has failed.
TraySoundSliderModel::TraySoundSliderModel(platform::OutputAudio& audio, platform::Scheduler& scheduler)
    : audio_(audio), scheduler_(scheduler), mainQueue_(scheduler.mainQueue())
{
}

void TraySoundSliderModel::start()
{
    refreshFromDevice();
    refreshTimer_ = scheduler_.scheduleRepeating(mainQueue_, refreshInterval,
                                                 lifetime_.guard([this] { refreshFromDevice(); }));
}

void TraySoundSliderModel::stop() { refreshTimer_.cancel(); }

void TraySoundSliderModel::publish(TraySoundSliderState next)
{
    // A poll that finds nothing new does not set the state again.
    if (next != state.get())
        state.set(std::move(next));
}

void TraySoundSliderModel::toggleMute()
{
    if (!writable())
        return;
    ++userChanges_;
    TraySoundSliderState next = state.get();
    next.muted = !next.muted;
    audio_.setMuted(next.muted, mainQueue_, {});
    publish(std::move(next));
}

void TraySoundSliderModel::setVolume(double volume)
{
    if (!writable())
        return;
    // The number of this change is kept for the callbacks, which compare it with the latest one
    // before they unmute.
    const std::uint64_t change = ++userChanges_;
    const double clamped = std::clamp(volume, 0.0, 1.0);
    TraySoundSliderState next = state.get();
    next.volume = clamped;
    publish(std::move(next));
    audio_.setVolume(static_cast<float>(clamped), mainQueue_, lifetime_.guard([this, clamped, change](bool written) {
        // After a failed write, or at a volume of practically zero, the device is not unmuted; its
        // mute state is only read back.
        if (!written || clamped <= audibleVolume) {
            followMute();
            return;
        }
        audio_.readOutput(mainQueue_, lifetime_.guard([this, change](const platform::OutputReading& reading) {
            // A mute the user asked for after this change is theirs to keep,
            // not one to undo.
            if (reading.level && reading.level->muted && change == userChanges_)
                audio_.setMuted(false, mainQueue_, lifetime_.guard([this](bool) { followMute(); }));
            else
                followMute();
        }));
    }));
}

void TraySoundSliderModel::followMute()
{
    audio_.readOutput(mainQueue_, lifetime_.guard([this](const platform::OutputReading& reading) {
        TraySoundSliderState next = state.get();
        if (!reading.level) {
            next.device = Device::unavailable;
            next.failure = reading.failure;
        } else {
            // Only the mute is taken over. The shown volume stays, since the slider may have moved
            // on while the read was under way.
            next.muted = reading.level->muted;
        }
        publish(std::move(next));
    }));
}

void TraySoundSliderModel::refreshFromDevice()
{
    // The count is captured when the read is requested. If it was 3 then and is 4 when the answer
    // comes, the user made a change in between and the reading is dropped.
    audio_.readOutput(mainQueue_, lifetime_.guard([this, changes = userChanges_](const platform::OutputReading& reading) {
        if (changes == userChanges_)
            apply(reading);
    }));
}

void TraySoundSliderModel::apply(const platform::OutputReading& reading)
{
    TraySoundSliderState next = state.get();
    if (!reading.level) {
        next.device = Device::unavailable;
        next.failure = reading.failure;
        publish(std::move(next));
        return;
    }
    // With 0.5 shown, a device at 0.503 leaves the slider where it is, while one at 0.52 moves it.
    const double deviceVolume = std::clamp(static_cast<double>(reading.level->volume), 0.0, 1.0);
    // Coming back, the device's level counts as it is.
    if (next.device != Device::available || std::abs(deviceVolume - next.volume) > followTolerance)
        next.volume = deviceVolume;
    next.muted = reading.level->muted;
    next.device = Device::available;
    next.failure.clear();
    publish(std::move(next));
}

std::string_view TraySoundSliderModel::speakerSymbolName(double volume, bool muted)
{
    if (muted || volume <= 0.001)
        return "speaker.slash.fill";
    if (volume < 0.34)
        return "speaker.wave.1.fill";
    if (volume < 0.67)
        return "speaker.wave.2.fill";
    return "speaker.wave.3.fill";
}

// For example, 0.125 gives 12.5 and so 13.
int TraySoundSliderModel::percent(double volume) { return static_cast<int>(std::lround(volume * 100.0)); }

} // namespace tervalin::app
