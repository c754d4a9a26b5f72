// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"


namespace platform {

// The taps, and the grabs that follow the active one.

void X11InputStream::addTap(const std::shared_ptr<X11EventTap>& tap)
{
    {
        std::lock_guard lock(mutex_);
        std::erase_if(taps_, [](const std::weak_ptr<X11EventTap>& entry) { return entry.expired(); });
        taps_.push_back(tap);
    }
    tapsChanged();
}

std::vector<std::shared_ptr<X11EventTap>> X11InputStream::tapsLocked() const
{
    std::vector<std::shared_ptr<X11EventTap>> taps;
    for (auto entry = taps_.rbegin(); entry != taps_.rend(); ++entry) {
        if (auto tap = entry->lock())
            taps.push_back(std::move(tap));
    }
    return taps;
}

std::shared_ptr<X11EventTap> X11InputStream::activeTapLocked() const
{
    for (auto& tap : tapsLocked()) {
        if (tap->isActive())
            return tap;
    }
    return nullptr;
}

void X11InputStream::tapsChanged()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        // A grabbed press whose tap went away passes unchanged.
        if (!activeTapLocked()) {
            for (auto& ticket : tickets_) {
                if (ticket->claim())
                    allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
            }
            tickets_.clear();
        }
    }
    applyGrabs(false);
}

// A tap's last holder may be a thread of ours with our lock held (the tap
// let go of by its owner while an event was handed to it), where a change
// now would wait for that lock forever: there it waits for the
// maintenance queue.
void X11InputStream::tapEnded()
{
    if (running() == this) {
        maintenance_->async([this] { tapsChanged(); });
        return;
    }
    tapsChanged();
}

void X11InputStream::applyGrabs(bool reassert)
{
    std::lock_guard changing(changeLock_);
    KeyChordSet keys;
    std::shared_ptr<const X11Keymap> keymap;
    xcb_input_device_id_t device = 0;
    std::uint32_t locks = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (auto tap = activeTapLocked())
            keys = tap->interceptedKeys().value_or(KeyChordSet::everything());
        keymap = keymap_;
        device = devices_.masterKeyboard;
        locks = locks_;
    }
    // On the pump's thread (a tap's callback deciding a held press changed
    // its chords), the grabs go out before the verdict, unanswered.
    grabs_.apply(keys, *keymap, device, locks, reassert, running() != this);
    if (keys != heldBack_) {
        heldBack_ = keys;
        log_.info("Keyboard watch holds back " + std::to_string(keys.size()) + " key chords");
    }
}

} // namespace platform
