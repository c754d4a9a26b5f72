// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HotKeys/HotKeyDispatch.h"
#include "Platform/HotKeys/HotKeys.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"

#include <bitset>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Hot keys of an X session: each is a passive grab of its key on the root
// window, with the chord's modifiers and every Caps Lock and Num Lock
// variant, on a connection of this object's own. A chord another client
// grabbed already is refused. The key is the one at the virtual key code's
// position when the hot key is registered. Held keys fire once, not on
// every auto-repeat.
class X11HotKeys final : public HotKeys {
public:
    // Throws X11Error when the display does not answer or lacks XKB.
    explicit X11HotKeys(const std::string& displayName);
    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    std::unique_ptr<HotKeyRegistration> registerHotKey(std::uint16_t keyCode, std::uint64_t modifierFlags,
                                                       HotKeyIdentifier identifier, std::shared_ptr<Queue> queue,
                                                       std::function<void()> onPressed) override;

private:
    void onEvent(const xcb_generic_event_t& event);

    const std::shared_ptr<X11Connection> connection_;
    const std::shared_ptr<const X11Keymap> keymap_;
    HotKeyDispatch dispatch_;
    std::mutex mutex_;
    std::bitset<256> down_; // the pump's
    std::unique_ptr<X11EventPump> pump_;
    Subscription pumpSubscription_;
};

} // namespace platform
