// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"

#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11InputStillness.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xtest.h>

namespace platform {

namespace {

// What one batch writes at most: the server's grab, the pointer's, a grab
// and its ungrab for each chord, a key a test types amid them, the replay,
// the pointer and the server let go of.
constexpr std::size_t batchBytes = sizeof(xcb_grab_server_request_t) + sizeof(xcb_grab_pointer_request_t)
    + X11KeyChordProbe::batchChords * (sizeof(xcb_grab_key_request_t) + sizeof(xcb_ungrab_key_request_t))
    + sizeof(xcb_test_fake_input_request_t) + sizeof(xcb_allow_events_request_t)
    + sizeof(xcb_ungrab_pointer_request_t) + sizeof(xcb_ungrab_server_request_t);
// xcb's output buffer, which it writes out whenever a request would not fit.
constexpr std::size_t xcbOutputBuffer = 16384;
static_assert(batchBytes <= xcbOutputBuffer / 2, "a batch goes out in one write");

// One chord to try, as the server names it.
struct Try {
    std::uint16_t keyCode;
    std::uint64_t flags;
    xcb_keycode_t keycode;
    std::uint16_t modifiers;
};

// Where in `batch` a test's keyboard presses `keyCode`, with `held` the
// modifiers held now: right after the grab of its chord with them.
std::optional<std::size_t> keyAmid(std::span<const Try> batch, std::uint16_t keyCode, std::uint16_t held)
{
    const auto modifiers = static_cast<std::uint16_t>(held & 0xFF & ~XCB_MOD_MASK_LOCK);
    for (std::size_t at = 0; at < batch.size(); ++at) {
        if (batch[at].keyCode == keyCode && batch[at].modifiers == modifiers)
            return at;
    }
    return std::nullopt;
}

// Writes one batch in one piece: see heldElsewhere. The cookies of its
// grabs, in its order.
std::vector<xcb_void_cookie_t> writeBatch(X11Connection& connection, std::span<const Try> batch,
                                          xcb_window_t pointerWindow, std::optional<std::size_t> amid)
{
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = connection.root();
    std::vector<xcb_void_cookie_t> grabs;
    grabs.reserve(batch.size());
    xcb_grab_server(c);
    // A real keyboard's key the server reads between two of these requests
    // would still meet a grab of ours. The keyboard and the pointer stand
    // still for the batch instead (X11InputStillness): such a key waits, and
    // once the batch is over it meets the grabs it would have met just
    // after, the input agent's own among them, as if typed then.
    x11HoldInputStill(c, pointerWindow);
    for (std::size_t at = 0; at < batch.size(); ++at) {
        const Try& chord = batch[at];
        grabs.push_back(xcb_grab_key_checked(c, 0, root, chord.modifiers, chord.keycode, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_SYNC));
        if (amid == at)
            xcb_test_fake_input(c, XCB_KEY_PRESS, chord.keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Lets go of our own grab only, never of another program's.
        xcb_ungrab_key(c, chord.keycode, root, chord.modifiers);
    }
    // When the pointer was not to be had (another program holds it, say),
    // nothing stood still: a key one of our grabs caught then goes on as
    // typed, to the focused window, rather than leave the keyboard ours.
    xcb_allow_events(c, XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
    x11LetInputGo(c);
    xcb_ungrab_server(c);
    connection.flush();
    return grabs;
}

} // namespace

X11KeyChordProbe::X11KeyChordProbe(std::string displayName, std::shared_ptr<OpenboxReads> openbox,
                                   std::shared_ptr<X11EventPump> rootEvents, TestHooks hooks)
    : displayName_(std::move(displayName)), openbox_(std::move(openbox)), rootEvents_(std::move(rootEvents)),
      hooks_(std::move(hooks))
{
}

X11KeyChordProbe::~X11KeyChordProbe() = default;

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

X11Connection* X11KeyChordProbe::connection()
{
    if (connection_ && !connection_->hasError())
        return connection_.get();
    connection_.reset();
    try {
        connection_ = X11Connection::open(displayName_);
    } catch (const X11Error& error) {
        logger_.error(std::string("Cannot tell who holds which chord: ") + error.what());
    }
    return connection_.get();
}

std::optional<KeyChordSet> X11KeyChordProbe::heldElsewhere(const KeyChordSet& chords)
{
    std::lock_guard lock(mutex_);
    KeyChordSet held;
    if (chords.empty())
        return held;
    X11Connection* const connection = this->connection();
    if (connection == nullptr)
        return std::nullopt;
    xcb_connection_t* c = connection->get();
    std::shared_ptr<const X11Keymap> keymap;
    try {
        keymap = X11Keymap::load(c);
    } catch (const X11Error& error) {
        logger_.error(std::string("Cannot tell who holds which chord: ") + error.what());
        return std::nullopt;
    }
    std::vector<Try> tries;
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (const auto keycode = keymap->keycode(keyCode))
            tries.push_back({keyCode, flags, *keycode, static_cast<std::uint16_t>(x11ModifiersForFlags(flags))});
    });
    // Last before the grabs: openbox may begin a reading meanwhile only when
    // another program asks it to just then.
    if (!openbox_->awaitQuiet(quietLimit)) {
        logger_.notice("Cannot tell who holds which chord now: openbox is still reading its configuration");
        return std::nullopt;
    }

    // A grab of ours takes the key it names from everyone while it stands:
    // a user's Super pressed then, or the Super of a rewrite the input agent
    // posts, would reach nobody, nor the keys typed with it. So each grab is
    // let go of by the very next request, and each batch goes out in one
    // write that the server serves alone, before whatever another program
    // sends: XTest's keys, or a grab that ours would refuse, a menu's of the
    // pointer say. Written in one piece (nothing else is queued: everything
    // before waited for its answer), a batch holds the server only while the
    // server works through it, never while this thread may stand still
    // between two writes.
    for (std::size_t first = 0; first < tries.size(); first += batchChords) {
        const auto batch = std::span<const Try>(tries).subspan(first, std::min(batchChords, tries.size() - first));
        const X11PointerPlace pointer = x11PointerPlace(c, connection->root());
        const auto modifiersHeld = static_cast<std::uint16_t>(pointer.modifiers & ~keymap->numLockMask());
        std::optional<std::size_t> amid;
        if (hooks_.keyAmid && !keyTypedAmid_)
            amid = keyAmid(batch, *hooks_.keyAmid, modifiersHeld);
        const std::vector<xcb_void_cookie_t> grabs = writeBatch(*connection, batch, pointer.window, amid);
        if (amid) {
            keyTypedAmid_ = true;
            logger_.notice("A keyboard pressed key " + std::to_string(batch[*amid].keycode) +
                           " amid a look at who holds which chord, as a test asked");
        }
        if (hooks_.betweenWrites)
            hooks_.betweenWrites();
        for (std::size_t at = 0; at < batch.size(); ++at) {
            const X11ErrorReply error = x11Check(c, grabs[at]);
            if (error && error->error_code == XCB_ACCESS)
                held.add(batch[at].keyCode, batch[at].flags);
        }
    }
    return held;
}

} // namespace platform
