// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HotKeys/HotKeys.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A backend's live registrations, by chord, and the offer of a press to
// them. Registrations may outlive it. Every member may be called from any
// thread.
class HotKeyDispatch {
public:
    struct Chord {
        std::uint16_t keyCode = 0;
        std::uint64_t modifiers = 0; // Shift, Control, Option and Command flags only
        bool operator==(const Chord&) const = default;
    };

    // A registration that leaves the dispatch and then runs `release` when
    // it is destroyed; no press reaches it from then on.
    std::unique_ptr<HotKeyRegistration> add(Chord chord, HotKeyIdentifier identifier, std::shared_ptr<Queue> queue,
                                            std::function<void()> onPressed, std::function<void()> release);
    // As the system does: the press carries the identifier of the chord's
    // newest registration, and the registrations are asked in turn until
    // one handles it. Whether one did.
    bool press(Chord chord) const;
    bool holds(Chord chord) const;

private:
    struct Entry {
        Chord chord;
        const HotKeyRegistration* registration;
    };
    struct State {
        std::mutex mutex;
        std::vector<Entry> entries; // oldest first
    };
    class Registration;

    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform
