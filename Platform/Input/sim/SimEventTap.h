// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/EventTap.h"
#include "Platform/Input/InputSystem.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class SimInputStream;
struct SimRoute;

// A tap of the simulated session. The stream hands it one event at a time;
// the tap runs its callback on its run loop and hands the verdict back,
// except for keys outside its intercepted chords and modifier changes, which
// the callback only watches. Its verdicts on keys are what the X11 desktop carries out: a
// key-down is dropped, passed as it was, or rewritten into another key or
// other modifiers (nothing else of it changes); the key-up that ends it
// shares its fate, whatever the callback says of it. A verdict that comes
// later than the stream's callback timeout is ignored: the event passes as
// it was and the tap is disabled. A tap that is disabled or invalidated
// while an event waits for it gives the event back, which then passes it
// by, as the real system does.
class SimEventTap final : public EventTap, public std::enable_shared_from_this<SimEventTap> {
public:
    SimEventTap(InputEventMask mask, EventTapCallback callback, bool receivesKeys, std::weak_ptr<SimInputStream> stream);
    ~SimEventTap() override;
    SimEventTap(const SimEventTap&) = delete;
    SimEventTap& operator=(const SimEventTap&) = delete;

    bool addToRunLoop(const std::shared_ptr<RunLoop>& runLoop) override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void setInterceptedKeys(const KeyChordSet& keys) override;
    void invalidate() override;
    bool isValid() const override;

    // --- Used by the stream.
    // Whether an event of this type would go through the callback now.
    bool filters(InputEventType type) const;
    // Queues the route on the tap's run loop; false when the tap cannot take
    // it, and the route passes the tap by.
    bool take(const std::shared_ptr<SimRoute>& route);
    // The system's notice that it disabled the tap, delivered on the tap's
    // run loop like an event.
    void deliverNotice(InputEventType notice);

private:
    struct Ticket;
    void process(const std::shared_ptr<Ticket>& ticket);
    void giveBackWaitingRoute();
    // Whether the callback decides this key event's fate; the tap thread
    // only. A key-up follows its key-down.
    bool intercepts(const InputEvent& event);
    // What becomes of an intercepted press given the callback's verdict:
    // `event` is set to what is delivered, and the fate kept for its
    // key-up. nullptr when it is dropped.
    InputEvent* settlePress(InputEvent& event, const InputEvent& original, const InputEvent* verdict);
    // The key-up of an intercepted press, as the press's fate makes it.
    InputEvent* followPress(InputEvent& release);

    const InputEventMask mask_;
    const EventTapCallback callback_;
    const bool receivesKeys_;
    const std::weak_ptr<SimInputStream> stream_;

    mutable std::mutex mutex_;
    std::shared_ptr<RunLoop> runLoop_;
    bool enabled_ = true;
    bool valid_ = true;
    std::shared_ptr<Ticket> waiting_;
    std::optional<KeyChordSet> interceptedKeys_; // unset: every key

    // Tap thread only: the key-downs that were intercepted, by key code, and
    // what became of them.
    struct PressFate {
        bool dropped = false;
        std::optional<InputEvent> rewrite;
    };
    std::array<bool, KeyChordSet::keyCount> downIntercepted_{};
    std::array<PressFate, KeyChordSet::keyCount> pressFates_{};
};

} // namespace platform
