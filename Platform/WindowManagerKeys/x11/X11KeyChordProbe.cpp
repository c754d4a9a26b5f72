// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"

#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"

#include <cstdlib>
#include <vector>

namespace platform {

X11KeyChordProbe::X11KeyChordProbe(std::shared_ptr<X11Connection> connection, std::shared_ptr<OpenboxReads> openbox,
                                   std::shared_ptr<X11EventPump> rootEvents)
    : connection_(std::move(connection)), openbox_(std::move(openbox)), rootEvents_(std::move(rootEvents))
{
}

Subscription X11KeyChordProbe::watchHolders(std::function<void()> changed)
{
    if (!rootEvents_)
        return {};
    const auto& connection = rootEvents_->connection();
    connection->atoms().prefetch({"_OB_THEME", "_NET_SUPPORTING_WM_CHECK"});
    const xcb_atom_t theme = connection->atoms().get("_OB_THEME");
    const xcb_atom_t manager = connection->atoms().get("_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t root = connection->root();
    auto subscription = rootEvents_->subscribe(
        [theme, manager, root, changed = std::move(changed)](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                return;
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window == root && notify.state == XCB_PROPERTY_NEW_VALUE
                && (notify.atom == theme || notify.atom == manager))
                changed();
        });
    connection->selectEvents(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    return subscription;
}

std::optional<KeyChordSet> X11KeyChordProbe::heldElsewhere(const KeyChordSet& chords)
{
    std::lock_guard lock(mutex_);
    KeyChordSet held;
    if (chords.empty())
        return held;
    if (connection_->hasError())
        return std::nullopt;
    std::shared_ptr<const X11Keymap> keymap;
    try {
        keymap = X11Keymap::load(connection_->get());
    } catch (const X11Error& error) {
        logger_.error(std::string("Cannot tell who holds which chord: ") + error.what());
        return std::nullopt;
    }
    // Last before the grabs: openbox may begin a reading meanwhile only when
    // another program asks it to just then.
    if (!openbox_->awaitQuiet(quietLimit)) {
        logger_.notice("Cannot tell who holds which chord now: openbox is still reading its configuration");
        return std::nullopt;
    }

    struct Probe {
        std::uint16_t keyCode;
        std::uint64_t flags;
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
        xcb_void_cookie_t grab;
    };
    std::vector<Probe> probes;
    xcb_connection_t* c = connection_->get();
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        const auto keycode = keymap->keycode(keyCode);
        if (!keycode)
            return;
        const auto modifiers = static_cast<std::uint16_t>(x11ModifiersForFlags(flags));
        probes.push_back({keyCode, flags, *keycode, modifiers,
                          xcb_grab_key_checked(c, 0, connection_->root(), modifiers, *keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC)});
    });
    for (const Probe& probe : probes) {
        xcb_generic_error_t* error = xcb_request_check(c, probe.grab);
        if (error == nullptr) {
            xcb_ungrab_key(c, probe.keycode, connection_->root(), probe.modifiers);
            continue;
        }
        if (error->error_code == XCB_ACCESS)
            held.add(probe.keyCode, probe.flags);
        std::free(error);
    }
    connection_->flush();
    return held;
}

} // namespace platform
