// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// The passive key grabs the X server holds for us on the root window, as
// the server keeps them: records, each of a set of keys with one set of
// modifiers (the server's grab modifiers, Caps Lock and Num Lock included),
// and the requests that make them what is wanted.
//
// The server compares every key press it delivers with each record on the
// root window in turn, whoever the press goes to, our own rewrites' posted
// presses included: a record per chord made Full swap's chords (every key
// with Control or with Super) some 950 records, and each press cost the
// server the walk through all of them. A grab of every key
// (XIAnyKeycode) is one record, and an ungrab of one key leaves that key
// out of it: so each set of modifiers is one record holding exactly its
// keys, however many. What the server does with them (xorg-server's
// dix/grabs.c) shapes the requests:
// - A grab replaces only a record identical to it, and a record with keys
//   left out is identical to no grab: a set that gains keys is grabbed
//   again twice over. The first adds a record of every key beside the old
//   one; the second replaces it, and with it every record of ours it covers
//   (the old one, or keys grabbed one by one). The set's keys stay held
//   throughout, and one record is left; its keys not wanted are then left
//   out. Grabbing once would leave the old record behind, unseen but
//   walked through on every press, one more at each change.
// - An ungrab leaves its key out of every record of ours that covers it.
// - A lock key is grabbed with any modifiers (XIAnyModifier), a record that
//   shares the key with every set's record, and each takes from the other:
//   a set grabbed anew takes its modifiers out of the lock key's record and
//   covers the lock key itself (so a set never leaves out a lock key that
//   is grabbed), a lock key's grab made anew leaves the key out of every
//   set's record, and a set taken away takes its modifiers from the lock
//   key's record for good, which is then made anew. (For the moment in
//   between, a lock key pressed with just those modifiers is not held back,
//   nor prepared for.) A lock key that becomes a chord's key lets go of the
//   modifiers no set wants it with, once the sets that want it hold it:
//   what is left of its record stays, until no set wants the key or it is
//   a lock key again.
// - The server refuses a grab of every key with modifiers another client
//   holds a key with (the reply's failed modifiers); such a set is held key
//   by key, a record per key, the keys the other client holds left to it.
// Every set's new keys are held before any of its old ones are let go of
// and before any set goes, so that no chord held before and wanted still
// slips through. A plain value; its owner serialises the calls.
class X11GrabRecords {
public:
    using Keys = std::bitset<256>;
    // By modifier set (0 to 255): the keys held with it.
    using KeysByModifiers = std::array<Keys, 256>;
    struct Request {
        bool grab = true;      // or an ungrab
        xcb_keycode_t key = 0; // 0: every key
        std::vector<std::uint32_t> modifiers;
    };

    // The requests, in order, that make the records hold `keys` and grab
    // `lockKeys` with any modifiers; the records are taken to be so from
    // then on. With `reassert`, every record is made anew, the newest of
    // the server's: the newest grab of a chord wins over another client's.
    // `oneRecord` says whether a set that is new, gains keys or is made
    // anew may be one record; otherwise its keys are grabbed one by one.
    std::vector<Request> change(const KeysByModifiers& keys, const Keys& lockKeys, bool reassert,
                                const std::function<bool(std::uint32_t modifiers)>& oneRecord);
    // The server refused the grab of every key with these sets: the
    // requests that grab their keys one by one instead, as the records
    // hold them now. A set held as one record no longer (gone since, say)
    // is left as it is.
    std::vector<Request> refused(const std::vector<std::uint32_t>& modifierSets);

    // The keys held now with each set.
    KeysByModifiers keys() const;
    const Keys& lockKeys() const { return lockKeys_; }

private:
    enum class Shape : std::uint8_t { none, everyKey, keyByKey };
    struct Set {
        Shape shape = Shape::none;
        Keys keys;
    };

    std::array<Set, 256> sets_{};
    Keys lockKeys_;
    // Lock keys no longer grabbed as such whose grab is left with the
    // modifiers a set wants them with.
    Keys leftLockKeys_;
};

} // namespace platform
