// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyGrabs.h"

#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11InputStillness.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t keyMask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
constexpr std::uint32_t chordBits =
    X11ModifierMask::shift | X11ModifierMask::control | X11ModifierMask::mod1 | X11ModifierMask::mod4;

} // namespace

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, Log log, Elsewhere elsewhere,
                         TestHooks hooks)
    : connection_(connection), root_(root), log_(std::move(log)), elsewhere_(std::move(elsewhere)),
      hooks_(std::move(hooks))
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

unsigned X11KeyGrabs::combination(std::uint32_t modifiers)
{
    for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
        if (x11Modifiers(combination) == (modifiers & chordBits))
            return combination;
    }
    return 0;
}

void X11KeyGrabs::addKeys(X11GrabRecords::KeysByModifiers& keys, const Combinations& combinations, LockStates states,
                          std::uint32_t numLock)
{
    for (std::size_t keycode = 0; keycode < combinations.size(); ++keycode) {
        for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
            if ((combinations[keycode] & (1u << combination)) == 0)
                continue;
            for (unsigned state = 0; state < 4; ++state) {
                if ((states & (1u << state)) != 0)
                    keys[(x11Modifiers(combination) | lockModifiers(state, numLock)) & 0xFF].set(keycode);
            }
        }
    }
}

X11KeyGrabs::Sent X11KeyGrabs::sendRequests(const std::vector<X11GrabRecords::Request>& requests,
                                            xcb_input_device_id_t device)
{
    Sent sent;
    for (const auto& request : requests) {
        const auto count = static_cast<std::uint16_t>(request.modifiers.size());
        if (!request.grab) {
            xcb_input_xi_passive_ungrab_device(connection_, root_, request.key, device, count,
                                               XCB_INPUT_GRAB_TYPE_KEYCODE, request.modifiers.data());
            continue;
        }
        const auto cookie = xcb_input_xi_passive_grab_device(
            connection_, XCB_CURRENT_TIME, root_, XCB_CURSOR_NONE, request.key, device, count, 1,
            XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
            XCB_INPUT_GRAB_OWNER_NO_OWNER, &keyMask, request.modifiers.data());
        if (request.key != 0) {
            sent.keys.emplace_back(request.key, cookie);
            continue;
        }
        sent.sets.push_back({request.modifiers, cookie});
        if (hooks_.amidAGrabOfEveryKey) {
            for (const auto modifiers : request.modifiers)
                hooks_.amidAGrabOfEveryKey(modifiers);
        }
    }
    return sent;
}

X11KeyGrabs::Answers X11KeyGrabs::hear(const std::vector<SetGrab>& grabs)
{
    // A set grabbed twice over is refused only if the second was.
    Answers answers;
    for (const auto& grab : grabs) {
        auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(connection_, grab.cookie, nullptr));
        for (const auto modifiers : grab.modifiers)
            answers[modifiers & 0xFF] = true;
        const auto* failed = reply ? xcb_input_xi_passive_grab_device_modifiers(reply.get()) : nullptr;
        for (int index = 0; failed != nullptr && index < reply->num_modifiers; ++index)
            answers[failed[index].modifiers & 0xFF] = false;
    }
    return answers;
}

X11KeyGrabs::KeyGrabs X11KeyGrabs::holdRefused(const Answers& answers, xcb_input_device_id_t device)
{
    std::vector<std::uint32_t> refused;
    for (std::uint32_t modifiers = 0; modifiers < answers.size(); ++modifiers) {
        if (answers[modifiers] == true)
            granted_.set(combination(modifiers));
        else if (answers[modifiers] == false)
            refused.push_back(modifiers);
    }
    for (const auto modifiers : refused) {
        keyByKey_.set(combination(modifiers));
        log_("Another client holds a chord with modifiers " + std::to_string(modifiers) +
             "; the chords with them are grabbed key by key");
    }
    auto grabs = sendRequests(records_.refused(refused), device).keys;
    xcb_flush(connection_);
    return grabs;
}

void X11KeyGrabs::logRefusals(const KeyGrabs& grabs)
{
    for (const auto& [keycode, cookie] : grabs) {
        const auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(connection_, cookie, nullptr));
        if (reply && reply->num_modifiers > 0) {
            log_("Another client holds " + std::to_string(reply->num_modifiers) + " chord(s) of keycode " +
                 std::to_string(keycode) + "; they reach it instead");
        }
    }
}

void X11KeyGrabs::heedAnswers()
{
    std::lock_guard hearing(hearingLock_);
    std::vector<SetGrab> owed;
    xcb_input_device_id_t device = 0;
    {
        std::lock_guard applying(applyLock_);
        owed = std::exchange(unanswered_, {});
        device = unansweredDevice_;
    }
    if (owed.empty())
        return;
    const Answers answers = hear(owed);
    KeyGrabs grabs;
    {
        std::lock_guard applying(applyLock_);
        grabs = holdRefused(answers, device);
    }
    logRefusals(grabs);
}

void X11KeyGrabs::heedAnswersLocked()
{
    if (unanswered_.empty())
        return;
    const auto owed = std::exchange(unanswered_, {});
    logRefusals(holdRefused(hear(owed), unansweredDevice_));
}

void X11KeyGrabs::send(const X11GrabRecords::KeysByModifiers& keys, const X11GrabRecords::Keys& lockKeys,
                       xcb_input_device_id_t device, bool reassert, bool wait)
{
    // Without waiting nobody learns at once whether the server grants a
    // set of modifiers one grab: only a set it granted so before is
    // grabbed so.
    auto oneRecord = [&](std::uint32_t modifiers) {
        const unsigned chord = combination(modifiers);
        return !keyByKey_.test(chord) && (wait || granted_.test(chord));
    };
    const auto requests = records_.change(keys, lockKeys, reassert, oneRecord);
    // A grab of every key followed by ungrabs of keys it leaves out covers
    // those keys in between: the input stands still meanwhile, the change
    // written after what was queued before it, in one piece where it fits
    // xcb's buffer. The server is not held as well, as the chord look holds
    // it: other threads write on this connection, so the change may go out
    // in more than one piece, and a thread that stood still between two
    // pieces would hold the whole display rather than just the input.
    bool coversKeysLeftOut = false;
    bool everyKey = false;
    for (const auto& request : requests) {
        everyKey = everyKey || (request.grab && request.key == 0);
        coversKeysLeftOut = coversKeysLeftOut || (everyKey && !request.grab && request.key != 0);
    }
    const bool stillness = wait && coversKeysLeftOut;
    if (stillness) {
        const xcb_window_t pointerWindow = x11PointerPlace(connection_, root_).window;
        xcb_flush(connection_);
        x11HoldInputStill(connection_, pointerWindow);
    }
    Sent sent = sendRequests(requests, device);
    if (stillness)
        x11LetInputGo(connection_);
    if (!wait) {
        for (const auto& [keycode, cookie] : sent.keys)
            xcb_discard_reply(connection_, cookie.sequence);
        xcb_flush(connection_);
        if (sent.sets.empty())
            return;
        // One reading for all the answers owed until it takes them.
        const bool readingDue = !unanswered_.empty();
        for (auto& grab : sent.sets)
            unanswered_.push_back(std::move(grab));
        unansweredDevice_ = device;
        if (!readingDue)
            elsewhere_([this] { heedAnswers(); });
        return;
    }
    xcb_flush(connection_);
    const Answers answers = hear(sent.sets);
    logRefusals(sent.keys);
    logRefusals(holdRefused(answers, device));
    // A round trip, so that the grabs stand (or are gone) before this
    // returns, even for requests without a reply.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11KeyGrabs::apply(const KeyChordSet& keys, const X11Keymap& keymap, xcb_input_device_id_t device,
                        std::uint32_t locks, bool reassert, bool wait)
{
    std::unique_lock hearing(hearingLock_, std::defer_lock);
    if (wait)
        hearing.lock();
    std::lock_guard applying(applyLock_);
    // What the records say of a set sent without waiting is known to stand
    // before they are changed: a refused set would be taken as grabbed.
    if (wait)
        heedAnswersLocked();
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
        // From here on a press is expected to be grabbed as soon as its grab
        // may stand; one that is not grabbed after all is only watched.
        for (std::size_t keycode = 0; keycode < wanted.size(); ++keycode)
            grabbed_[keycode] = static_cast<std::uint16_t>(grabbed_[keycode] | wanted[keycode]);
        lockStates_ = static_cast<LockStates>(lockStates_ | wantedStates);
        lockKeys_ |= wantedLockKeys;
        numLockMask_ = numLock;
    }
    X11GrabRecords::KeysByModifiers wantedKeys{};
    addKeys(wantedKeys, wanted, wantedStates, numLock);
    send(wantedKeys, wantedLockKeys, device, reassert, wait);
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
    auto keys = records_.keys();
    addKeys(keys, grabbed, states, numLock);
    send(keys, records_.lockKeys(), device, false, false);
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
