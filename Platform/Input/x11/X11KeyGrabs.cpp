// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyGrabs.h"

#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t keyMask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
constexpr std::uint32_t chordBits =
    X11ModifierMask::shift | X11ModifierMask::control | X11ModifierMask::mod1 | X11ModifierMask::mod4;

} // namespace

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, Log log)
    : connection_(connection), root_(root), log_(std::move(log))
{
}

std::uint32_t X11KeyGrabs::x11Modifiers(unsigned combination)
{
    return x11ModifiersForFlags(KeyChordSet::combinationFlags(combination));
}

unsigned X11KeyGrabs::lockState(std::uint32_t modifiers, std::uint32_t numLock)
{
    return ((modifiers & X11ModifierMask::lock) != 0 ? 1u : 0u) | ((modifiers & numLock) != 0 ? 2u : 0u);
}

std::uint32_t X11KeyGrabs::lockModifiers(unsigned state, std::uint32_t numLock)
{
    return ((state & 1u) != 0 ? X11ModifierMask::lock : 0u) | ((state & 2u) != 0 ? numLock : 0u);
}

std::vector<std::uint32_t> X11KeyGrabs::variants(std::uint16_t combinations, LockStates states, std::uint32_t numLock,
                                                  std::uint16_t except, LockStates exceptStates)
{
    std::vector<std::uint32_t> modifiers;
    for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
        if ((combinations & (1u << combination)) == 0)
            continue;
        for (unsigned state = 0; state < 4; ++state) {
            const bool kept = (except & (1u << combination)) != 0 && (exceptStates & (1u << state)) != 0;
            if ((states & (1u << state)) != 0 && !kept)
                modifiers.push_back(x11Modifiers(combination) | lockModifiers(state, numLock));
        }
    }
    return modifiers;
}

xcb_input_xi_passive_grab_device_cookie_t X11KeyGrabs::grab(xcb_keycode_t keycode, xcb_input_device_id_t device,
                                                            const std::vector<std::uint32_t>& modifiers)
{
    return xcb_input_xi_passive_grab_device(connection_, XCB_CURRENT_TIME, root_, XCB_CURSOR_NONE, keycode, device,
                                            static_cast<std::uint16_t>(modifiers.size()), 1,
                                            XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC,
                                            XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_NO_OWNER, &keyMask,
                                            modifiers.data());
}

void X11KeyGrabs::apply(const KeyChordSet& keys, const X11Keymap& keymap, xcb_input_device_id_t device,
                        std::uint32_t locks, bool reassert, bool wait)
{
    std::lock_guard applying(applyLock_);
    Combinations wanted{};
    for (std::uint16_t virtualKey = 0; virtualKey < KeyChordSet::keyCount; ++virtualKey) {
        if (const auto combinations = keys.combinations(virtualKey)) {
            if (auto keycode = keymap.keycode(virtualKey))
                wanted[*keycode] = static_cast<std::uint16_t>(wanted[*keycode] | combinations);
        }
    }
    // The lock keys, unless one is a chord's key itself.
    std::bitset<256> wantedLockKeys;
    if (!keys.empty()) {
        for (std::size_t keycode = 0; keycode < wanted.size(); ++keycode)
            wantedLockKeys.set(keycode, keymap.lockToggled(static_cast<xcb_keycode_t>(keycode)) != 0 && wanted[keycode] == 0);
    }
    const std::uint32_t numLock = keymap.numLockMask();
    const unsigned state = lockState(locks, numLock);
    Combinations previous;
    LockStates previousStates = 0;
    std::uint32_t previousNumLock = 0;
    std::bitset<256> previousLockKeys;
    LockStates wantedStates = 0;
    {
        std::lock_guard lock(stateLock_);
        // A lock key pressed since these locks were read has its chords
        // grabbed already for the locks it leaves: they stay until the
        // server's word on the locks comes here.
        if (const auto reached = std::find(prepared_.begin(), prepared_.end(), state); reached != prepared_.end())
            prepared_.erase(prepared_.begin(), std::next(reached));
        wantedStates = static_cast<LockStates>(1u << state);
        for (const unsigned coming : prepared_)
            wantedStates = static_cast<LockStates>(wantedStates | (1u << coming));
        previous = grabbed_;
        previousStates = lockStates_;
        previousNumLock = numLockMask_;
        previousLockKeys = lockKeys_;
        // From here on a press is expected to be grabbed as soon as its grab
        // may stand; one that is not grabbed after all is only watched.
        for (std::size_t keycode = 0; keycode < wanted.size(); ++keycode)
            grabbed_[keycode] = static_cast<std::uint16_t>(previous[keycode] | wanted[keycode]);
        lockStates_ = static_cast<LockStates>(previousStates | wantedStates);
        lockKeys_ = previousLockKeys | wantedLockKeys;
        numLockMask_ = numLock;
    }

    struct Pending {
        xcb_keycode_t keycode;
        xcb_input_xi_passive_grab_device_cookie_t cookie;
    };
    std::vector<Pending> pending;
    std::vector<std::pair<xcb_keycode_t, std::vector<std::uint32_t>>> ungrabs;
    const std::vector<std::uint32_t> anyModifier{XCB_INPUT_MODIFIER_MASK_ANY};
    auto ungrab = [&](xcb_keycode_t keycode, const std::vector<std::uint32_t>& modifiers) {
        xcb_input_xi_passive_ungrab_device(connection_, root_, keycode, device,
                                           static_cast<std::uint16_t>(modifiers.size()), XCB_INPUT_GRAB_TYPE_KEYCODE,
                                           modifiers.data());
    };
    for (std::size_t index = 0; index < wanted.size(); ++index) {
        const auto keycode = static_cast<xcb_keycode_t>(index);
        const auto added = reassert ? variants(wanted[index], wantedStates, numLock, 0, 0)
                                    : variants(wanted[index], wantedStates, numLock, previous[index], previousStates);
        auto gone = variants(previous[index], previousStates, previousNumLock, wanted[index], wantedStates);
        const bool lockKeyAdded = wantedLockKeys.test(index) && (reassert || !previousLockKeys.test(index));
        const bool lockKeyGone = previousLockKeys.test(index) && !wantedLockKeys.test(index);
        if (lockKeyGone)
            gone.push_back(XCB_INPUT_MODIFIER_MASK_ANY);
        if (lockKeyAdded || lockKeyGone) {
            // A grab with any modifiers and the chords' grabs of the same
            // key cut into one another: the old go first.
            if (!gone.empty())
                ungrab(keycode, gone);
            gone.clear();
        }
        if (!added.empty())
            pending.push_back({keycode, grab(keycode, device, added)});
        if (lockKeyAdded)
            pending.push_back({keycode, grab(keycode, device, anyModifier)});
        if (!gone.empty())
            ungrabs.emplace_back(keycode, std::move(gone));
    }
    // The new grabs stand before the old ones go, so that no press slips
    // through while the locks change.
    for (const auto& [keycode, modifiers] : ungrabs)
        ungrab(keycode, modifiers);
    if (!wait) {
        for (const auto& request : pending)
            xcb_discard_reply(connection_, request.cookie.sequence);
        xcb_flush(connection_);
        std::lock_guard lock(stateLock_);
        grabbed_ = wanted;
        lockStates_ = wantedStates;
        lockKeys_ = wantedLockKeys;
        return;
    }
    // A round trip, so that the grabs stand (or are gone) before this
    // returns, even for requests without a reply.
    const auto barrier = xcb_get_input_focus(connection_);
    xcb_flush(connection_);
    for (const auto& request : pending) {
        auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(connection_, request.cookie, nullptr));
        if (reply && reply->num_modifiers > 0) {
            log_("Another client holds " + std::to_string(reply->num_modifiers) + " chord(s) of keycode " +
                 std::to_string(request.keycode) + "; they reach it instead");
        }
    }
    std::free(xcb_get_input_focus_reply(connection_, barrier, nullptr));
    std::lock_guard lock(stateLock_);
    grabbed_ = wanted;
    lockStates_ = wantedStates;
    lockKeys_ = wantedLockKeys;
}

void X11KeyGrabs::prepareLocks(std::uint32_t locks, xcb_input_device_id_t device)
{
    std::lock_guard applying(applyLock_);
    Combinations grabbed;
    std::uint32_t numLock = 0;
    LockStates states = 0;
    {
        std::lock_guard lock(stateLock_);
        grabbed = grabbed_;
        numLock = numLockMask_;
        const unsigned state = lockState(locks, numLock);
        states = static_cast<LockStates>(1u << state);
        if ((lockStates_ & states) != 0)
            return;
        lockStates_ = static_cast<LockStates>(lockStates_ | states);
        prepared_.push_back(state);
    }
    // The replies only say what another client holds, as apply() logged.
    for (std::size_t index = 0; index < grabbed.size(); ++index) {
        const auto added = variants(grabbed[index], states, numLock, 0, 0);
        if (!added.empty())
            xcb_discard_reply(connection_, grab(static_cast<xcb_keycode_t>(index), device, added).sequence);
    }
}

void X11KeyGrabs::clear(const X11Keymap& keymap, xcb_input_device_id_t device)
{
    apply(KeyChordSet(), keymap, device, 0);
}

bool X11KeyGrabs::holdsLockKey(xcb_keycode_t keycode) const
{
    std::lock_guard lock(stateLock_);
    return lockKeys_.test(keycode);
}

bool X11KeyGrabs::holds(xcb_keycode_t keycode, std::uint32_t modifiers) const
{
    std::lock_guard lock(stateLock_);
    if ((lockStates_ & (1u << lockState(modifiers, numLockMask_))) == 0)
        return false;
    const std::uint32_t chord = modifiers & ~(X11ModifierMask::lock | numLockMask_);
    // Any other modifier held (AltGr, say) matches none of the grabs.
    if ((chord & ~chordBits) != 0)
        return false;
    for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
        if (x11Modifiers(combination) == chord)
            return (grabbed_[keycode] & (1u << combination)) != 0;
    }
    return false;
}

} // namespace platform
