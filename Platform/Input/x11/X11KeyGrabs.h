// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/x11/X11GrabRecords.h"
#include "Platform/Input/x11/X11Keymap.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// The passive grabs that hold back chosen chords: on the master keyboard,
// on the root window, synchronous, so the server freezes the keyboard at a
// grabbed press until this client replays, drops or rewrites it. They are
// kept as one grab per set of modifiers (X11GrabRecords): the server walks
// through every grab on the root window at each key press, whoever it goes
// to. The server matches a grab against the Caps Lock and Num Lock in force
// as well, so each chord is grabbed with the locks as they are; grabbing it
// with all four lock states at once would make the server compare four
// times as many grabs on every key press. The Caps Lock and Num Lock keys
// are grabbed too (with any modifiers): at their press, frozen, the chords
// are grabbed with the locks as the press will leave them, before the press
// passes (prepareLocks), so no chord slips through after a lock changes;
// apply() with the new locks then lets go of the old ones. An apply() with
// the locks as they were before such a press (it read them before the
// server said they changed) keeps the prepared grabs: only an apply() with
// the locks the press left lets go of what came before.
// A grab that collides with another client's is refused by the server;
// that is logged, the rest stands (a set of modifiers another client holds
// a key with is grabbed key by key from then on). No grab counts as standing
// until the server has said so: a set sent without waiting (from the pump's
// thread) is held key by key as soon as its refusal is read, on a thread
// that may wait (`elsewhere`), or by the next apply() that waits, before it
// changes anything. apply() makes round trips: never call it on the event
// pump's thread.
//
// A set grabbed anew (new, gaining keys, or sent again) is first a grab of
// every key, and the keys it leaves out are ungrabbed after it: in between
// it covers them all, and a key of them pressed then, a window manager's
// chord, say, would meet our grab before the window manager's (the newer
// grab comes first) and be passed on by a replay that skips every grab on
// the root window, to the focused client. So an apply() that waits holds
// the input still around such a change (X11InputStillness): a key pressed
// meanwhile waits and meets the grabs as they stand after it. One made
// without waiting holds nothing still (where the pointer is takes round
// trips to find): those are made while a grabbed press of ours holds the
// keyboard (a lock key's, the press that opens a switcher) until the
// verdict that follows them.
class X11KeyGrabs {
public:
    using Log = std::function<void(const std::string&)>;
    // Runs work on a thread that may wait for the server: never the event
    // pump's.
    using Elsewhere = std::function<void(std::function<void()> work)>;
    // What tests make a change do, at moments a busy machine may choose
    // too; nothing by default.
    struct TestHooks {
        // Called on the applying thread right after the request that grabs
        // every key with `modifiers` (the server's, locks included) is
        // queued, before the requests that leave keys out of it: a test
        // queues a key press there, on the same connection, as the server
        // may read a real keyboard's key between two requests of ours.
        std::function<void(std::uint32_t modifiers)> amidAGrabOfEveryKey;
    };

    X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, Log log, Elsewhere elsewhere, TestHooks hooks = {});
    X11KeyGrabs(const X11KeyGrabs&) = delete;
    X11KeyGrabs& operator=(const X11KeyGrabs&) = delete;

    // Makes the grabs on `device` exactly the chords of `keys` that the
    // keymap can reach, with the lock modifiers of `locks` (the server's
    // locked modifiers; other bits are ignored). With `reassert`, grabs
    // that stand are sent again: the newest grab of a chord wins, and
    // another client may have taken it since.
    // Without `wait`, for the pump's thread, the requests go out without
    // waiting for the server's answers; those to the grabs of every key are
    // read elsewhere.
    void apply(const KeyChordSet& keys, const X11Keymap& keymap, xcb_input_device_id_t device, std::uint32_t locks,
               bool reassert = false, bool wait = true);
    void clear(const X11Keymap& keymap, xcb_input_device_id_t device);
    // Grabs the chords held back now with the lock modifiers of `locks`
    // as well, without waiting for the server (its answers are read
    // elsewhere); for the pump's thread, while a lock key's press is frozen.
    void prepareLocks(std::uint32_t locks, xcb_input_device_id_t device);

    // Whether a press of `keycode` with this modifier state (locks
    // included) activates one of the grabs; any thread.
    bool holds(xcb_keycode_t keycode, std::uint32_t modifiers) const;
    // Whether this key is grabbed as a lock key; any thread.
    bool holdsLockKey(xcb_keycode_t keycode) const;

private:
    // Bit n: the chord of combination n (KeyChordSet) is grabbed.
    using Combinations = std::array<std::uint16_t, 256>;
    // Bit n: the grabs stand with lock state n (bit 0 Caps Lock, bit 1 Num
    // Lock).
    using LockStates = std::uint8_t;
    static std::uint32_t x11Modifiers(unsigned combination);
    static unsigned lockState(std::uint32_t modifiers, std::uint32_t numLock);
    static std::uint32_t lockModifiers(unsigned state, std::uint32_t numLock);
    // The combination of a set of modifiers, locks left aside.
    static unsigned combination(std::uint32_t modifiers);
    // The keys of `combinations` by the sets of modifiers they are grabbed
    // with, with the lock states of `states`, added to `keys`.
    static void addKeys(X11GrabRecords::KeysByModifiers& keys, const Combinations& combinations, LockStates states,
                        std::uint32_t numLock);
    // A grab of every key with these sets of modifiers, and the answer owed.
    struct SetGrab {
        std::vector<std::uint32_t> modifiers;
        xcb_input_xi_passive_grab_device_cookie_t cookie;
    };
    // Grabs of one key, and the answer owed.
    using KeyGrabs = std::vector<std::pair<xcb_keycode_t, xcb_input_xi_passive_grab_device_cookie_t>>;
    struct Sent {
        std::vector<SetGrab> sets;
        KeyGrabs keys;
    };
    // By set of modifiers, as the last grab of every key with it went:
    // granted, refused, or not asked.
    using Answers = std::array<std::optional<bool>, 256>;

    // Sends the records' change. With `wait`, a set of modifiers another
    // client holds a key with is grabbed key by key, and the server has
    // done it all before this returns.
    void send(const X11GrabRecords::KeysByModifiers& keys, const X11GrabRecords::Keys& lockKeys,
              xcb_input_device_id_t device, bool reassert, bool wait);
    Sent sendRequests(const std::vector<X11GrabRecords::Request>& requests, xcb_input_device_id_t device);
    // Waits for the answers to `grabs`, in the order sent.
    Answers hear(const std::vector<SetGrab>& grabs);
    // With applyLock_ held: the sets the server refused are grabbed key by
    // key from then on; the grabs that sends.
    KeyGrabs holdRefused(const Answers& answers, xcb_input_device_id_t device);
    // Waits for their answers, and logs a key another client holds.
    void logRefusals(const KeyGrabs& grabs);
    // On a thread that may wait: reads the answers owed to grabs sent
    // without waiting, and holds the sets refused key by key. The server
    // is waited for without applyLock_, which the pump's thread takes.
    void heedAnswers();
    // The same with applyLock_ held, for an apply() that waits.
    void heedAnswersLocked();

    xcb_connection_t* const connection_;
    const xcb_window_t root_;
    const Log log_;
    const Elsewhere elsewhere_;
    const TestHooks hooks_;
    // Taken before applyLock_ by whoever waits for the server's answers;
    // never on the pump's thread.
    std::mutex hearingLock_;
    std::mutex applyLock_; // one apply at a time
    X11GrabRecords records_; // under applyLock_
    // By combination: the server said it granted its grab of every key, or
    // refused it (another client holds a key with it).
    std::bitset<KeyChordSet::combinationCount> granted_; // under applyLock_
    std::bitset<KeyChordSet::combinationCount> keyByKey_; // under applyLock_
    // Grabs of every key sent without waiting whose answers nobody has read
    // yet, and the device they went to.
    std::vector<SetGrab> unanswered_; // under applyLock_
    xcb_input_device_id_t unansweredDevice_ = 0; // under applyLock_
    mutable std::mutex stateLock_;
    Combinations grabbed_{};
    LockStates lockStates_ = 0;
    // The lock states prepareLocks() added, oldest first, until an apply()
    // with one of them says the server is there: those before it are past.
    std::vector<unsigned> prepared_;
    std::bitset<256> lockKeys_;
    std::uint32_t numLockMask_ = 0x10;
};

} // namespace platform
