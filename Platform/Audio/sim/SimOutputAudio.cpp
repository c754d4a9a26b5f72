// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Audio/sim/SimOutputAudio.h"

#include <algorithm>

namespace platform {

namespace {

// Plays the part of a sound system with one output device held in memory, guarded by a mutex
// together with the service flag and the write count. A request evaluates that state at once under
// the lock, but its answer is posted to the caller's queue. A change takes a snapshot, releases
// the lock and then passes the snapshot to the observers, before the writer's own answer is
// queued.
void answer(const std::shared_ptr<Queue>& queue, OutputAudio::WriteHandler done, bool written)
{
    if (done)
        queue->async([done = std::move(done), written] { done(written); });
}

} // namespace

OutputReading SimOutputAudio::readingLocked() const
{
    // Checked before the device, so a silent service hides whether a device exists.
    if (!serviceAnswers_)
        return {std::nullopt, "the sound system does not answer"};
    if (!device_)
        return {std::nullopt, "there is no output device"};
    return {device_->level, {}};
}

// Expects `lock` to be held and returns with it released, so callers must not touch guarded
// members afterwards.
void SimOutputAudio::changedLocked(std::unique_lock<std::mutex>& lock)
{
    // The snapshot is taken before unlocking, so observers get the state this change produced even
    // if another thread writes meanwhile.
    const OutputReading reading = readingLocked();
    lock.unlock();
    observers_.notify(reading);
}

void SimOutputAudio::readOutput(std::shared_ptr<Queue> queue, ReadHandler done)
{
    std::unique_lock lock(mutex_);
    const OutputReading reading = readingLocked();
    lock.unlock();
    queue->async([done = std::move(done), reading] { done(reading); });
}

void SimOutputAudio::setVolume(float volume, std::shared_ptr<Queue> queue, WriteHandler done)
{
    std::unique_lock lock(mutex_);
    const bool written = serviceAnswers_ && device_ && device_->volumeSettable;
    if (written) {
        ++writes_;
        const float clamped = std::clamp(volume, 0.0f, 1.0f);
        // Compared after clamping: at 1.0, a request for 1.4 counts as a write but notifies
        // nobody.
        const bool changed = device_->level.volume != clamped;
        device_->level.volume = clamped;
        if (changed)
            changedLocked(lock);
    }
    answer(queue, std::move(done), written);
}

void SimOutputAudio::setMuted(bool muted, std::shared_ptr<Queue> queue, WriteHandler done)
{
    std::unique_lock lock(mutex_);
    const bool written = serviceAnswers_ && device_ && device_->muteSettable;
    if (written) {
        ++writes_;
        const bool changed = device_->level.muted != muted;
        device_->level.muted = muted;
        if (changed)
            changedLocked(lock);
    }
    answer(queue, std::move(done), written);
}

Subscription SimOutputAudio::observeOutput(std::shared_ptr<Queue> queue, ReadHandler handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

void SimOutputAudio::setDevice(std::optional<Device> device)
{
    std::unique_lock lock(mutex_);
    device_ = std::move(device);
    // Observers are told even when the new device equals the old one.
    changedLocked(lock);
}

std::optional<SimOutputAudio::Device> SimOutputAudio::device() const
{
    std::lock_guard lock(mutex_);
    return device_;
}

void SimOutputAudio::setServiceAnswers(bool answers)
{
    std::unique_lock lock(mutex_);
    if (serviceAnswers_ == answers)
        return;
    serviceAnswers_ = answers;
    changedLocked(lock);
}

int SimOutputAudio::writeCount() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

} // namespace platform
