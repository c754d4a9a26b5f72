// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11GrabRecords.h"

#include <gtest/gtest.h>

#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Keys = X11GrabRecords::Keys;
using KeysByModifiers = X11GrabRecords::KeysByModifiers;

constexpr std::uint32_t shiftBit = 0x01;
constexpr std::uint32_t controlBit = 0x04;
constexpr std::uint32_t altBit = 0x08;
constexpr std::uint32_t numLockBit = 0x10;
constexpr std::uint32_t superBit = 0x40;
constexpr xcb_keycode_t capsLockKey = 66;
constexpr xcb_keycode_t numLockKey = 77;

Keys keysFrom(std::initializer_list<unsigned> keycodes)
{
    Keys keys;
    for (const auto keycode : keycodes)
        keys.set(keycode);
    return keys;
}

// The keys a keymap reaches, the lock keys among them.
Keys everyKey()
{
    Keys keys;
    for (unsigned keycode = 9; keycode < 136; ++keycode)
        keys.set(keycode);
    return keys;
}

// Every key with Control or with Super and not both, Shift and Alt or not,
// and Alt+Tab: Full swap's chords.
KeysByModifiers fullSwap(std::uint32_t locks)
{
    KeysByModifiers keys{};
    for (const std::uint32_t swapped : {controlBit, superBit}) {
        for (const std::uint32_t other : {0u, shiftBit, altBit, shiftBit | altBit})
            keys[swapped | other | locks] = everyKey();
    }
    keys[altBit | locks] = keysFrom({23});
    keys[altBit | shiftBit | locks] = keysFrom({23});
    return keys;
}

// A few hot keys with some modifiers.
KeysByModifiers hotKeys(std::uint32_t locks)
{
    KeysByModifiers keys{};
    keys[altBit | locks] = keysFrom({23});
    keys[altBit | shiftBit | locks] = keysFrom({23});
    keys[controlBit | altBit | locks] = keysFrom({23, 22, 119});
    keys[superBit | locks] = keysFrom({15, 113, 114, 116, 111});
    return keys;
}

// The same with a switcher's keys: Alt with Escape and the arrows.
KeysByModifiers switcherOpen(KeysByModifiers keys, std::uint32_t locks)
{
    for (const std::uint32_t modifiers : {altBit, altBit | shiftBit, controlBit | altBit | superBit})
        keys[modifiers | locks] |= keysFrom({9, 111, 113, 114, 116});
    return keys;
}

// Which presses activate a grab of ours, as a client finds out (a press,
// or a grab of its own the server refuses). Each request covers or
// uncovers just what it names: what the server does to the records behind
// them (X11GrabRecords) no press can tell apart.
class Coverage {
public:
    void apply(const X11GrabRecords::Request& request)
    {
        Keys named;
        for (unsigned keycode = 8; keycode < 256; ++keycode)
            named.set(keycode, request.key == 0 || request.key == keycode);
        for (const auto modifiers : request.modifiers) {
            for (std::uint32_t held = 0; held < keys_.size(); ++held) {
                if (modifiers == XCB_INPUT_MODIFIER_MASK_ANY || modifiers == held)
                    keys_[held] = request.grab ? keys_[held] | named : keys_[held] & ~named;
            }
        }
    }

    // The keys of `wanted`, and the lock keys with any modifiers.
    static Coverage of(const KeysByModifiers& wanted, const Keys& lockKeys)
    {
        Coverage coverage;
        for (std::size_t modifiers = 0; modifiers < wanted.size(); ++modifiers)
            coverage.keys_[modifiers] = wanted[modifiers] | lockKeys;
        return coverage;
    }

    // What of `other` is not covered here, for a message; empty when all is.
    std::string missing(const Coverage& other) const
    {
        std::string text;
        for (std::size_t modifiers = 0; modifiers < keys_.size(); ++modifiers) {
            const Keys lacking = other.keys_[modifiers] & ~keys_[modifiers];
            for (unsigned keycode = 0; lacking.any() && keycode < lacking.size(); ++keycode) {
                if (lacking.test(keycode))
                    text += " " + std::to_string(keycode) + " with " + std::to_string(modifiers);
            }
        }
        return text;
    }

    Coverage operator&(const Coverage& other) const
    {
        Coverage both;
        for (std::size_t modifiers = 0; modifiers < keys_.size(); ++modifiers)
            both.keys_[modifiers] = keys_[modifiers] & other.keys_[modifiers];
        return both;
    }

private:
    std::array<Keys, 256> keys_{};
};

struct Step {
    const char* what;
    KeysByModifiers keys;
    Keys lockKeys;
    bool reassert;
    // Sets the server refuses as one grab each.
    std::vector<std::uint32_t> refused;
};

const Keys lockKeys = keysFrom({capsLockKey, numLockKey});

const std::vector<Step>& steps()
{
    static const std::vector<Step> all{
        {"Full swap", fullSwap(0), {}, false, {}},
        {"an application without Full swap in front", hotKeys(0), lockKeys, false, {}},
        {"a switcher opened there", switcherOpen(hotKeys(0), 0), lockKeys, false, {}},
        {"the switcher closed", hotKeys(0), lockKeys, false, {}},
        {"Full swap again", fullSwap(0), {}, false, {}},
        {"a switcher opened", switcherOpen(fullSwap(0), 0), {}, false, {}},
        {"Num Lock turned on", fullSwap(numLockBit), {}, false, {}},
        {"the grabs sent again", fullSwap(numLockBit), {}, true, {}},
        {"a switcher opened, another client holding a key with Control+Alt+Super",
         switcherOpen(hotKeys(numLockBit), numLockBit), lockKeys, false, {controlBit | altBit | superBit | numLockBit}},
        {"Num Lock turned off", hotKeys(0), lockKeys, false, {}},
        {"the grabs sent again", hotKeys(0), lockKeys, true, {}},
        {"Full swap once more", fullSwap(0), {}, false, {}},
        {"Windows mode off", KeysByModifiers{}, {}, false, {}},
    };
    return all;
}

// Through every change, each request the records send keeps every chord
// held before and wanted still, so none slips through while the grabs
// change, and once all are out exactly the chords wanted are held, the
// lock keys with any modifiers, whether a set is grabbed as one or key by
// key. A set that goes takes its modifiers from the lock keys' grabs, which
// are grabbed anew right after: a lock key pressed with just those
// modifiers in between is the one press that may pass.
TEST(X11GrabRecordsTest, NoChordHeldBeforeAndAfterIsLetGoOfAndEachChangeEndsWithExactlyTheChords)
{
    for (const bool oneRecord : {true, false}) {
        SCOPED_TRACE(oneRecord ? "a grab per set" : "key by key");
        X11GrabRecords records;
        Coverage held;
        KeysByModifiers before{};
        for (const auto& step : steps()) {
            SCOPED_TRACE(step.what);
            const Coverage wanted = Coverage::of(step.keys, step.lockKeys);
            KeysByModifiers keptKeys = step.keys;
            for (std::size_t modifiers = 0; modifiers < keptKeys.size(); ++modifiers) {
                if (before[modifiers].none() || step.keys[modifiers].any())
                    keptKeys[modifiers] |= step.lockKeys;
            }
            const Coverage kept = held & Coverage::of(keptKeys, {});
            auto requests = records.change(step.keys, step.lockKeys, step.reassert,
                                           [&](std::uint32_t) { return oneRecord; });
            for (const auto& request : requests) {
                // A grab the server refuses holds nothing.
                auto granted = request;
                std::erase_if(granted.modifiers, [&](std::uint32_t modifiers) {
                    return granted.grab && granted.key == 0 &&
                        std::find(step.refused.begin(), step.refused.end(), modifiers) != step.refused.end();
                });
                held.apply(granted);
                EXPECT_EQ(held.missing(kept), "") << "held before and wanted, let go of for a moment";
            }
            if (oneRecord) {
                for (const auto& request : records.refused(step.refused))
                    held.apply(request);
            }
            EXPECT_EQ(held.missing(wanted), "") << "wanted and not held";
            EXPECT_EQ(wanted.missing(held), "") << "held and not wanted";
            before = step.keys;
        }
    }
}

} // namespace
} // namespace platform
