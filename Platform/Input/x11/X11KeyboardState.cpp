// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardState.h"

#include "Platform/X11/X11Reply.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform {

X11KeyboardState::X11KeyboardState(std::shared_ptr<const X11Keymap> keymap, xcb_connection_t* connection)
    : keymap_(std::move(keymap)), state_(nullptr)
{
    if (connection != nullptr) {
        state_ = xkb_x11_state_new_from_device(keymap_->xkbKeymap(), connection,
                                               xkb_x11_get_core_keyboard_device_id(connection));
    }
    if (state_ == nullptr)
        state_ = xkb_state_new(keymap_->xkbKeymap());
    if (connection == nullptr)
        return;
    // Keys already down when the backend starts: the core keyboard's map.
    auto keys = x11Reply(xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    if (!keys)
        return;
    for (std::size_t keycode = 0; keycode < down_.size(); ++keycode)
        down_.set(keycode, (keys->keys[keycode / 8] & (1u << (keycode % 8))) != 0);
}

X11KeyboardState::~X11KeyboardState() { xkb_state_unref(state_); }

void X11KeyboardState::update(xcb_keycode_t keycode, bool press)
{
    // A release of a key that is not down changes nothing, and a press of
    // one that is down is a repeat.
    if (down_.test(keycode) == press)
        return;
    down_.set(keycode, press);
    if (state_ != nullptr)
        xkb_state_update_key(state_, keycode, press ? XKB_KEY_DOWN : XKB_KEY_UP);
}

void X11KeyboardState::resync(std::uint32_t base, std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
{
    if (state_ != nullptr)
        xkb_state_update_mask(state_, base, latched, locked, 0, 0, group);
}

std::uint32_t X11KeyboardState::modifiers() const
{
    // The first eight modifier indices of an XKB keymap are the core ones.
    return state_ != nullptr ? xkb_state_serialize_mods(state_, XKB_STATE_MODS_EFFECTIVE) & 0xFF : 0;
}

std::uint32_t X11KeyboardState::lockedModifiers() const
{
    return state_ != nullptr ? xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED) & 0xFF : 0;
}

std::vector<X11HeldModifier> X11KeyboardState::heldModifiers() const { return platform::heldModifiers(down_, *keymap_); }

} // namespace platform
