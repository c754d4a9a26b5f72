// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HotKeys/x11/X11HotKeys.h"

#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Xkb.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace platform {

// Turns X11 passive key grabs into hot keys. registerHotKey() grabs the key on the root window and
// adds a registration to the dispatch; the event pump then feeds key events to onEvent(), which
// drops repeats and passes fresh presses on to the dispatch. The grabs are given back by a release
// function that each registration carries, and that function shares the connection and the
// dispatch's state, so it works even after this object is gone.
X11HotKeys::X11HotKeys(const std::string& displayName)
    : connection_(X11Connection::open(displayName)), keymap_(X11Keymap::load(connection_->get()))
{
    // A held key repeats as presses alone, so a press of a key already down
    // is told apart.
    xcb_connection_t* c = connection_->get();
    // The reply is allocated by xcb and must be freed; a null one, after an error, is harmless to
    // free. Waiting for it settles the setting before the pump starts.
    std::free(xcb_xkb_per_client_flags_reply(
        c,
        xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { onEvent(event); });
}

X11HotKeys::~X11HotKeys()
{
    // Events stop first, since onEvent() uses the other members.
    pumpSubscription_.cancel();
    pump_.reset();
}

std::unique_ptr<HotKeyRegistration> X11HotKeys::registerHotKey(std::uint16_t keyCode, std::uint64_t modifierFlags,
                                                               HotKeyIdentifier identifier,
                                                               std::shared_ptr<Queue> queue,
                                                               std::function<void()> onPressed)
{
    const auto keycode = keymap_->keycode(keyCode);
    if (!keycode)
        return nullptr;
    const std::uint32_t chord = x11ModifiersForFlags(modifierFlags);
    const std::uint32_t numLock = keymap_->numLockMask();
    std::vector<std::uint16_t> variants;
    // X matches a grab's modifiers exactly, so each lock state needs its own grab. With Control as
    // 4, Caps Lock as 2 and Num Lock as 16, the variants are 4, 6, 20 and 22. If numLock is 0 some
    // repeat, which X allows within one client.
    for (std::uint32_t lock : {0u, X11ModifierMask::lock, numLock, X11ModifierMask::lock | numLock})
        variants.push_back(static_cast<std::uint16_t>(chord | lock));

    xcb_connection_t* c = connection_->get();
    const xcb_window_t root = connection_->root();
    std::vector<xcb_void_cookie_t> cookies;
    // All requests go out before the first check, which saves a round trip for each.
    for (auto modifiers : variants) {
        cookies.push_back(xcb_grab_key_checked(c, 1, root, modifiers, *keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    // x11Check() stands before the "||" so that every cookie is checked, even after a refusal.
    for (auto cookie : cookies)
        refused = x11Check(c, cookie) != nullptr || refused;
    auto release = [connection = connection_, dispatch = dispatch_, keycode = *keycode, variants, root,
                    chordFlags = HotKeyDispatch::Chord{keyCode, modifierFlags & KeyChordSet::chordModifiers}] {
        // Another registration of this program may hold the same chord.
        if (dispatch.holds(chordFlags))
            return;
        for (auto modifiers : variants)
            xcb_ungrab_key(connection->get(), keycode, root, modifiers);
        // Waits for the server, so that once a registration is gone the chord
        // already reaches the application in front again.
        connection->sync();
    };
    // Some variants may have been granted, so they are given back. Nothing was added to the
    // dispatch yet, so holds() in the release sees only other registrations.
    if (refused) {
        release();
        return nullptr;
    }
    return dispatch_.add({keyCode, modifierFlags}, identifier, std::move(queue), std::move(onPressed),
                         std::move(release));
}

void X11HotKeys::onEvent(const xcb_generic_event_t& event)
{
    // The top bit only marks events sent by another client.
    const std::uint8_t type = event.response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return;
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    {
        std::lock_guard lock(mutex_);
        // The state is updated before any return. Of press, press, press, release, only the first
        // press gets past this block; the release arms the key again.
        const bool wasDown = down_.test(key.detail);
        down_.set(key.detail, type == XCB_KEY_PRESS);
        if (type == XCB_KEY_RELEASE || wasDown)
            return;
    }
    if (auto virtualKey = keymap_->virtualKey(key.detail))
        dispatch_.press({*virtualKey, flagsForX11Modifiers(key.state)});
}

} // namespace platform
