// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11GrabRecords.h"

#include <xcb/xinput.h>

namespace platform {

namespace {

// X keycodes start at 8: none below is ever pressed.
constexpr std::size_t firstKey = 8;

void add(std::vector<X11GrabRecords::Request>& requests, bool grab, xcb_keycode_t key,
         std::vector<std::uint32_t> modifiers)
{
    if (!modifiers.empty())
        requests.push_back({grab, key, std::move(modifiers)});
}

} // namespace

std::vector<X11GrabRecords::Request> X11GrabRecords::change(const KeysByModifiers& keys, const Keys& lockKeys,
                                                             bool reassert,
                                                             const std::function<bool(std::uint32_t)>& oneRecord)
{
    const std::vector<std::uint32_t> anyModifier{XCB_INPUT_MODIFIER_MASK_ANY};
    std::vector<Request> requests;
    std::vector<std::uint32_t> regrabbed; // sets with a record now, grabbed anew
    std::vector<std::uint32_t> grabbed;   // every set grabbed as one record
    std::vector<std::uint32_t> gone;
    std::array<std::vector<std::uint32_t>, 256> keyGrabs;
    std::array<std::vector<std::uint32_t>, 256> keyUngrabs;
    for (std::uint32_t modifiers = 0; modifiers < sets_.size(); ++modifiers) {
        Set& set = sets_[modifiers];
        const Keys& wanted = keys[modifiers];
        if (wanted.none()) {
            if (set.shape != Shape::none)
                gone.push_back(modifiers);
            set = {};
            continue;
        }
        const bool grows = (wanted & ~set.keys).any();
        const bool anew = set.shape == Shape::none || grows || reassert;
        if (set.shape == Shape::everyKey || (anew && oneRecord(modifiers))) {
            if (anew) {
                if (set.shape != Shape::none)
                    regrabbed.push_back(modifiers);
                grabbed.push_back(modifiers);
            }
            // A lock key grabbed stays in: letting go of it here would take
            // the set's modifiers from its own grab as well.
            for (std::size_t key = firstKey; key < wanted.size(); ++key) {
                const bool held = anew || set.keys.test(key);
                if (held && !wanted.test(key) && !lockKeys.test(key))
                    keyUngrabs[key].push_back(modifiers);
            }
            set = {Shape::everyKey, wanted};
            continue;
        }
        for (std::size_t key = firstKey; key < wanted.size(); ++key) {
            if (wanted.test(key) && (reassert || !set.keys.test(key)))
                keyGrabs[key].push_back(modifiers);
            else if (!wanted.test(key) && set.keys.test(key) && !lockKeys.test(key))
                keyUngrabs[key].push_back(modifiers);
        }
        set = {Shape::keyByKey, wanted};
    }

    add(requests, true, 0, regrabbed);
    add(requests, true, 0, grabbed);
    for (std::size_t key = firstKey; key < keyGrabs.size(); ++key)
        add(requests, true, static_cast<xcb_keycode_t>(key), std::move(keyGrabs[key]));
    for (std::size_t key = firstKey; key < keyUngrabs.size(); ++key)
        add(requests, false, static_cast<xcb_keycode_t>(key), std::move(keyUngrabs[key]));
    // A lock key let go of, once the sets that want it as a chord's key hold
    // it (a set that gains a key is grabbed anew, covering it): its grab
    // lets go of the modifiers no set wants it with, which leaves it out of
    // those sets' records too. What is left of the grab stays, a record of
    // the key with the modifiers a set wants it with, until no set does or
    // the key is a lock key again (then its grab made anew replaces it).
    for (std::size_t key = firstKey; key < lockKeys.size(); ++key) {
        if (lockKeys.test(key) || !(lockKeys_.test(key) || leftLockKeys_.test(key)))
            continue;
        std::vector<std::uint32_t> unwanted;
        for (std::uint32_t modifiers = 0; modifiers < keys.size(); ++modifiers) {
            if (!keys[modifiers].test(key))
                unwanted.push_back(modifiers);
        }
        const auto keycode = static_cast<xcb_keycode_t>(key);
        const bool wanted = unwanted.size() < keys.size();
        if (lockKeys_.test(key))
            requests.push_back({false, keycode, wanted ? std::move(unwanted) : anyModifier});
        else if (leftLockKeys_.test(key) && !wanted)
            requests.push_back({false, keycode, anyModifier});
        leftLockKeys_.set(key, wanted);
    }
    // The old sets go once the new ones stand.
    add(requests, false, 0, gone);
    // A lock key's grab is made anew, a record with every modifier in place
    // of what was left of it, when it is new, after a set went and took its
    // modifiers, or to be the newest.
    for (std::size_t key = firstKey; key < lockKeys.size(); ++key) {
        if (!lockKeys.test(key) || (lockKeys_.test(key) && !reassert && gone.empty()))
            continue;
        const auto keycode = static_cast<xcb_keycode_t>(key);
        requests.push_back({true, keycode, anyModifier});
        requests.push_back({true, keycode, anyModifier});
        leftLockKeys_.reset(key);
    }
    lockKeys_ = lockKeys;
    return requests;
}

std::vector<X11GrabRecords::Request> X11GrabRecords::refused(const std::vector<std::uint32_t>& modifierSets)
{
    std::array<std::vector<std::uint32_t>, 256> keyGrabs;
    for (const std::uint32_t modifiers : modifierSets) {
        Set& set = sets_[modifiers & 0xFF];
        // Gone or grabbed key by key since the refused grab went out, with
        // nothing of it standing.
        if (set.shape != Shape::everyKey)
            continue;
        set.shape = Shape::keyByKey;
        for (std::size_t key = firstKey; key < set.keys.size(); ++key) {
            if (set.keys.test(key))
                keyGrabs[key].push_back(modifiers);
        }
    }
    std::vector<Request> requests;
    for (std::size_t key = firstKey; key < keyGrabs.size(); ++key)
        add(requests, true, static_cast<xcb_keycode_t>(key), std::move(keyGrabs[key]));
    return requests;
}

X11GrabRecords::KeysByModifiers X11GrabRecords::keys() const
{
    KeysByModifiers keys;
    for (std::size_t modifiers = 0; modifiers < sets_.size(); ++modifiers)
        keys[modifiers] = sets_[modifiers].keys;
    return keys;
}

} // namespace platform
