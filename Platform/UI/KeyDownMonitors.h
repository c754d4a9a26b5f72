// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// A key pressed in one of this application's windows: the virtual key code
// of its position, the modifiers held (InputEventFlags bits) and what the
// key types without modifiers, when it types anything. Modifier keys pressed
// alone are no key presses of their own: they only change the flags.
struct KeyDownEvent {
    std::uint16_t keyCode = 0;
    std::uint64_t modifierFlags = 0;
    std::optional<std::string> charactersIgnoringModifiers{};

    friend bool operator==(const KeyDownEvent&, const KeyDownEvent&) = default;
};

// The set of modifiers held changed in one of this application's windows:
// the InputEventFlags bits of the whole set now held, none once all are
// released.
struct ModifierChangeEvent {
    std::uint64_t modifierFlags = 0;

    friend bool operator==(const ModifierChangeEvent&, const ModifierChangeEvent&) = default;
};

// Local monitors of key presses: they see every key pressed while the
// application is active, before its windows do, and may keep a press from
// reaching them. Keys typed in other applications never reach them. Main
// thread only.
class KeyDownMonitors {
public:
    // True when the press is used up and goes no further.
    using Handler = std::function<bool(const KeyDownEvent&)>;

    virtual ~KeyDownMonitors() = default;

    // The monitor lasts as long as the subscription; an empty subscription
    // means no monitor could be installed.
    [[nodiscard]] virtual Subscription addLocalMonitor(Handler handler) = 0;

    // True when the change is used up and goes no further.
    using ModifierHandler = std::function<bool(const ModifierChangeEvent&)>;
    // Sees each change of the held modifiers, before the windows do; the
    // same lifetime rules as addLocalMonitor.
    [[nodiscard]] virtual Subscription addModifierMonitor(ModifierHandler handler) = 0;
};

} // namespace platform
