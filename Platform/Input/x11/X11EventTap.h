// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/EventTap.h"
#include "Platform/Input/InputSystem.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

class X11InputStream;

// A grabbed key press waiting for its tap's verdict while the server holds
// the keyboard frozen. Whoever claims it answers the server: the tap with
// its verdict, or the watchdog with a replay once the deadline has passed.
struct X11GrabTicket {
    InputEvent event;
    xcb_keycode_t keycode = 0;
    // The keyboard the press came from.
    xcb_input_device_id_t source = 0;
    // Taken while our own grab holds the keyboard: nothing is frozen, and
    // the verdict goes out with the keys taken around it.
    bool held = false;
    std::chrono::steady_clock::time_point deadline;
    std::atomic<bool> claimed{false};

    bool claim() { return !claimed.exchange(true); }
};

// A tap on the X session. Key presses of its intercepted chords reach its
// callback as grabbed presses, whose verdict the stream carries out; every
// other event of its mask reaches the callback as a copy to watch. The
// callback runs with every event in the order the stream gave them.
//
// A grabbed press is decided at once on the stream's own thread, after the
// copies still waiting: the keyboard waits for it, and waking the loop's
// thread would add a hop. Copies to watch wait a moment for company (or for
// the next press to decide): the stream flushes them once watchDelay has
// passed, so that typing does not wake the thread while a key is on its way
// to the application. The callback never runs on two threads at once.
class X11EventTap final : public EventTap, public std::enable_shared_from_this<X11EventTap> {
public:
    static constexpr std::chrono::milliseconds watchDelay{4};

    X11EventTap(InputEventMask mask, EventTapCallback callback, std::weak_ptr<X11InputStream> stream);
    ~X11EventTap() override;
    X11EventTap(const X11EventTap&) = delete;
    X11EventTap& operator=(const X11EventTap&) = delete;

    bool addToRunLoop(const std::shared_ptr<RunLoop>& runLoop) override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void setInterceptedKeys(const KeyChordSet& keys) override;
    void invalidate() override;
    bool isValid() const override;

    // --- Used by the stream, from any thread.
    // Valid, enabled and on a run loop.
    bool isActive() const;
    bool wants(InputEventType type) const;
    // Unset: every key.
    std::optional<KeyChordSet> interceptedKeys() const;
    // The callback gets a copy; its result is ignored. `locate` asks for the
    // pointer's position first (button events). True for the first copy
    // since the last delivery: flush() is owed watchDelay later.
    bool watch(const InputEvent& event, bool locate);
    // The copies waiting go to the callback soon.
    void flush();
    // The callback decides the grabbed press, unless the watchdog answered
    // it before its turn came; on the stream's pump thread.
    void decide(std::shared_ptr<X11GrabTicket> ticket);
    // Disabled at once, with the system's notice for the callback, and
    // without a word to the stream: for the watchdog, which must not wait
    // for the stream before it lets a held key pass, and tells the stream
    // afterwards.
    void switchOff(InputEventType notice);

private:
    // One event for the callback: a copy to watch, with a ticket a grabbed
    // press to decide, or with a notice the system's word that it disabled
    // the tap.
    struct Delivery {
        InputEvent event;
        bool locate = false;
        std::shared_ptr<X11GrabTicket> ticket;
        std::optional<InputEventType> notice;
    };
    enum class Wake : std::uint8_t { none, later, now };

    std::shared_ptr<RunLoop> activeLoop() const;
    void changed();
    bool enqueue(const std::shared_ptr<RunLoop>& loop, Delivery delivery, Wake wake);
    void enqueueDelivery(RunLoop& loop);
    // On the run loop's thread.
    void deliver();
    // With callbackMutex_ held, on whichever thread holds it.
    void deliverLocked();
    void watchNow(InputEvent& event, bool locate);
    void decideNow(const std::shared_ptr<X11GrabTicket>& ticket);
    template <typename Use>
    void withStream(Use&& use);

    const InputEventMask mask_;
    const EventTapCallback callback_;
    const std::weak_ptr<X11InputStream> stream_;
    // The same, for its own threads only (withStream).
    X11InputStream* const home_;

    mutable std::mutex mutex_;
    std::shared_ptr<RunLoop> runLoop_;
    bool enabled_ = true;
    bool valid_ = true;
    std::optional<KeyChordSet> interceptedKeys_;

    // Held while the callback runs: one event at a time, in the stream's
    // order, on the loop's thread or on the stream's for a grabbed press.
    std::mutex callbackMutex_;
    std::atomic<std::thread::id> callbackThread_{};

    std::mutex deliveryMutex_;
    std::vector<Delivery> deliveries_; // in the stream's order
    Wake scheduled_ = Wake::none;      // the soonest run of deliver() enqueued and not begun
};

} // namespace platform
