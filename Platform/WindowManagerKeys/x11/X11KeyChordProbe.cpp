// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"

#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace platform {

X11KeyChordProbe::X11KeyChordProbe(std::shared_ptr<X11Connection> connection, std::shared_ptr<OpenboxReads> openbox,
                                   std::shared_ptr<X11EventPump> rootEvents, std::function<void()> standStill)
    : connection_(std::move(connection)), openbox_(std::move(openbox)), rootEvents_(std::move(rootEvents)),
      standStill_(std::move(standStill))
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
        xcb_void_cookie_t grab;
    };
    std::vector<Probe> probes;
    xcb_connection_t* c = connection_->get();
    const xcb_window_t root = connection_->root();
    // A grab of ours takes the key it names from everyone while it stands:
    // a user's Super pressed then, or the Super of a rewrite the input agent
    // posts, would reach nobody, nor the keys typed with it. So each grab is
    // let go of by the very next request, and the whole look goes out as one
    // batch that the server serves alone, before whatever another program
    // sends, XTest's keys among them. The grab is synchronous, and let go
    // of by a replay at the end: a keyboard's key that the server read
    // between two of these requests goes on as if nothing had been grabbed,
    // however long this thread then takes to read the answers.
    xcb_grab_server(c);
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        const auto keycode = keymap->keycode(keyCode);
        if (!keycode)
            return;
        const auto modifiers = static_cast<std::uint16_t>(x11ModifiersForFlags(flags));
        probes.push_back({keyCode, flags,
                          xcb_grab_key_checked(c, 0, root, modifiers, *keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_SYNC)});
        // Lets go of our own grab only, never of another program's.
        xcb_ungrab_key(c, *keycode, root, modifiers);
    });
    xcb_allow_events(c, XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    connection_->flush();
    if (const auto still = std::exchange(standStill_, nullptr)) {
        logger_.notice("A look at who holds which chord stands still, as a test asked");
        still();
    }
    for (const Probe& probe : probes) {
        xcb_generic_error_t* error = xcb_request_check(c, probe.grab);
        if (error == nullptr)
            continue;
        if (error->error_code == XCB_ACCESS)
            held.add(probe.keyCode, probe.flags);
        std::free(error);
    }
    return held;
}

} // namespace platform
