// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11Keymap.h"

#include "Platform/Input/MediaKeyEvent.h"
#include "Platform/Input/x11/X11KeyNames.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <string>

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace {

// Turns the core keyboard's compiled XKB keymap into lookup tables, so that later questions are
// answered without asking the server. load() fetches the keymap and the Num Lock bit, then the
// constructor fills one table by keycode and a second by virtual key for the way back. Roles,
// media keys and locks come from the symbol on a key's first layout and level, virtual keys from
// the key's XKB name. The object holds its own reference to the keymap until it is destroyed.
X11ModifierRole roleOf(xkb_keysym_t keysym)
{
    switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return X11ModifierRole::shift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return X11ModifierRole::control;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R: return X11ModifierRole::option;
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R: return X11ModifierRole::command;
    case XKB_KEY_Caps_Lock: return X11ModifierRole::capsLock;
    default: return X11ModifierRole::none;
    }
}

std::optional<std::uint16_t> mediaKeyOf(xkb_keysym_t keysym)
{
    switch (keysym) {
    case XKB_KEY_XF86AudioRaiseVolume: return MediaKeyEvent::soundUp;
    case XKB_KEY_XF86AudioLowerVolume: return MediaKeyEvent::soundDown;
    case XKB_KEY_XF86MonBrightnessUp: return MediaKeyEvent::brightnessUp;
    case XKB_KEY_XF86MonBrightnessDown: return MediaKeyEvent::brightnessDown;
    case XKB_KEY_XF86AudioMute: return MediaKeyEvent::mute;
    default: return std::nullopt;
    }
}

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};

// The modifier row of the core modifier mapping that holds a key giving
// Num Lock; Mod2 when none does.
std::uint32_t numLockMaskOf(xcb_connection_t* connection, xkb_keymap* keymap)
{
    constexpr std::uint32_t mod2 = 0x10;
    auto mapping = x11Reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping)
        return mod2;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < perModifier; ++column) {
            // The mapping is eight rows laid end to end: with 4 keycodes per modifier, row 4,
            // column 1 is entry 17.
            const xcb_keycode_t keycode = keycodes[row * perModifier + column];
            const xkb_keysym_t* syms = nullptr;
            // A keycode of 0 marks an unused slot. Rows run Shift, Lock, Control, Mod1 to Mod5, so
            // a find in row 4 gives 1 << 4 = 0x10, which is Mod2.
            if (keycode != 0 && xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) > 0 &&
                syms[0] == XKB_KEY_Num_Lock)
                return 1u << row;
        }
    }
    return mod2;
}

} // namespace

// The result is never null: each step that fails throws X11Error. The extension has to be set up
// first, as the xkb_x11 calls after it rely on XKB being in use on this connection.
std::shared_ptr<const X11Keymap> X11Keymap::load(xcb_connection_t* connection)
{
    // Announcing XKB is per connection and harmless to repeat.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        throw X11Error("The X display has no XKB extension");
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (device < 0 || !context)
        throw X11Error("Cannot find the core keyboard");
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr)
        throw X11Error("Cannot read the core keyboard's keymap");
    auto result = std::make_shared<const X11Keymap>(keymap, numLockMaskOf(connection, keymap));
    // The new object took its own reference, so this only drops the one made above and the keymap
    // lives on.
    xkb_keymap_unref(keymap);
    return result;
}

X11Keymap::X11Keymap(xkb_keymap* keymap, std::uint32_t numLockMask)
    : keymap_(xkb_keymap_ref(keymap)), numLockMask_(numLockMask)
{
    // An XKB keymap may number keys beyond 255, but core X keycodes are 8 bits wide and keys_ has
    // 256 entries, so the loop must stop there.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= last; ++keycode) {
        Key& key = keys_[keycode];
        if (const char* name = xkb_keymap_key_get_name(keymap, keycode))
            key.virtualKey = virtualKeyForKeyName(name);
        const xkb_keysym_t* syms = nullptr;
        // Layout 0, level 0 whatever is in force, so holding Shift or switching layout does not
        // alter a key's role. A key without symbols there keeps the defaults: no media key, role
        // none, no lock.
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) > 0) {
            key.mediaKey = mediaKeyOf(syms[0]);
            key.role = roleOf(syms[0]);
            // Caps Lock gets both a role and a lock bit; Num Lock gets the bit alone, its role
            // staying none.
            if (syms[0] == XKB_KEY_Caps_Lock)
                key.lockToggled = X11ModifierMask::lock;
            else if (syms[0] == XKB_KEY_Num_Lock)
                key.lockToggled = numLockMask;
        }
    }
    // Where a virtual key sits on two keys, the one the name table lists
    // first is the one to press.
    for (std::uint16_t virtualKey = 0; virtualKey < keycodes_.size(); ++virtualKey) {
        const auto name = keyNameForVirtualKey(virtualKey);
        if (!name)
            continue;
        // The lookup by name needs a NUL-terminated string, which the temporary std::string
        // provides for the length of the call.
        const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap, std::string(*name).c_str());
        // A name this keymap lacks, or one on a keycode that does not fit 8 bits, leaves the entry
        // empty, and keycode() then returns nullopt.
        if (keycode != XKB_KEYCODE_INVALID && keycode <= 255)
            keycodes_[virtualKey] = static_cast<xcb_keycode_t>(keycode);
    }
}

X11Keymap::~X11Keymap() { xkb_keymap_unref(keymap_); }

std::optional<std::uint16_t> X11Keymap::virtualKey(xcb_keycode_t keycode) const { return keys_[keycode].virtualKey; }

std::optional<xcb_keycode_t> X11Keymap::keycode(std::uint16_t virtualKey) const
{
    // The argument is 16 bits wide but the table has 256 entries, so 256 and above must be turned
    // away before indexing.
    return virtualKey < keycodes_.size() ? keycodes_[virtualKey] : std::nullopt;
}

std::optional<std::uint16_t> X11Keymap::mediaKey(xcb_keycode_t keycode) const { return keys_[keycode].mediaKey; }

std::optional<xcb_keycode_t> X11Keymap::keycodeForMediaKey(std::uint16_t mediaKey) const
{
    // No reverse table is kept for media keys. When several keys carry the same one, the lowest
    // keycode wins.
    for (std::size_t keycode = 0; keycode < keys_.size(); ++keycode) {
        if (keys_[keycode].mediaKey == mediaKey)
            return static_cast<xcb_keycode_t>(keycode);
    }
    return std::nullopt;
}

X11ModifierRole X11Keymap::modifierRole(xcb_keycode_t keycode) const { return keys_[keycode].role; }

std::optional<xcb_keycode_t> X11Keymap::keycodeForRole(X11ModifierRole role) const
{
    // Left Shift, left Control, left Option (Alt), left Command (Super).
    switch (role) {
    // These numbers are virtual key codes, not X keycodes. They go through the name table, so the
    // key is chosen by its position and is nullopt when the keymap has no such key.
    case X11ModifierRole::shift: return keycode(56);
    case X11ModifierRole::control: return keycode(59);
    case X11ModifierRole::option: return keycode(58);
    case X11ModifierRole::command: return keycode(55);
    case X11ModifierRole::capsLock: return keycode(57);
    case X11ModifierRole::none: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace platform
