// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

struct xkb_keymap;

namespace platform {

// What a modifier key does, by the symbol on its first level.
enum class X11ModifierRole : std::uint8_t { none, shift, control, option, command, capsLock };

// One keyboard's keys as the input backend sees them: for each X keycode the
// virtual key code of its position (see X11KeyNames), the media key it is,
// and the modifier it works; and the keys to press to post a virtual key or
// a modifier. Immutable; a new one is loaded when the keyboard mapping
// changes.
class X11Keymap {
public:
    // The keymap of the server's core keyboard. Throws X11Error when the
    // server lacks XKB.
    static std::shared_ptr<const X11Keymap> load(xcb_connection_t* connection);
    // From a compiled keymap, taking a reference of its own; `numLockMask`
    // is the modifier bit Num Lock sets.
    X11Keymap(xkb_keymap* keymap, std::uint32_t numLockMask);
    ~X11Keymap();
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    std::optional<std::uint16_t> virtualKey(xcb_keycode_t keycode) const;
    std::optional<xcb_keycode_t> keycode(std::uint16_t virtualKey) const;
    // MediaKeyEvent's key type of a volume or brightness key.
    std::optional<std::uint16_t> mediaKey(xcb_keycode_t keycode) const;
    std::optional<xcb_keycode_t> keycodeForMediaKey(std::uint16_t mediaKey) const;
    X11ModifierRole modifierRole(xcb_keycode_t keycode) const;
    // The left-hand key of a modifier, to post it.
    std::optional<xcb_keycode_t> keycodeForRole(X11ModifierRole role) const;
    // The modifier bit of Num Lock (Mod2 on most keyboards).
    std::uint32_t numLockMask() const { return numLockMask_; }
    // The lock a press of this key turns on or off: Lock for Caps Lock,
    // numLockMask() for Num Lock; 0 for any other key.
    std::uint32_t lockToggled(xcb_keycode_t keycode) const { return keys_[keycode].lockToggled; }
    xkb_keymap* xkbKeymap() const { return keymap_; }

private:
    struct Key {
        std::optional<std::uint16_t> virtualKey;
        std::optional<std::uint16_t> mediaKey;
        X11ModifierRole role = X11ModifierRole::none;
        std::uint32_t lockToggled = 0;
    };

    xkb_keymap* const keymap_;
    const std::uint32_t numLockMask_;
    std::array<Key, 256> keys_{};
    std::array<std::optional<xcb_keycode_t>, 256> keycodes_{};
};

} // namespace platform
