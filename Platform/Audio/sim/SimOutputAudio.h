// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Audio/OutputAudio.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <mutex>
#include <optional>

namespace platform {

// A default output device for tests, or none. Reads and writes answer on the
// caller's queue as the real sound system does; a change, made here or by
// the test (as if with the volume keys), reaches every observer.
class SimOutputAudio final : public OutputAudio {
public:
    struct Device {
        OutputLevel level{0.5f, false};
        bool volumeSettable = true;
        bool muteSettable = true;
    };

    SimOutputAudio() = default;
    SimOutputAudio(const SimOutputAudio&) = delete;
    SimOutputAudio& operator=(const SimOutputAudio&) = delete;

    void readOutput(std::shared_ptr<Queue> queue, ReadHandler done) override;
    void setVolume(float volume, std::shared_ptr<Queue> queue, WriteHandler done) override;
    void setMuted(bool muted, std::shared_ptr<Queue> queue, WriteHandler done) override;
    [[nodiscard]] Subscription observeOutput(std::shared_ptr<Queue> queue, ReadHandler handler) override;

    // The device now, or none (no output device); observers hear of it.
    void setDevice(std::optional<Device> device);
    std::optional<Device> device() const;
    // While the sound system does not answer every read fails and nothing
    // is written; observers hear of it going and coming back.
    void setServiceAnswers(bool answers);
    int writeCount() const;

private:
    OutputReading readingLocked() const;
    void changedLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::optional<Device> device_ = Device{};
    bool serviceAnswers_ = true;
    int writes_ = 0;
    SimObserverList<OutputReading> observers_;
};

} // namespace platform
