// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"
#include "GrabWords.h"
#include "tests/Support/TestMain/RegisteredWaits.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11KeyGrabs.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <bitset>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using Keys = std::bitset<256>;

// Virtual key codes.
constexpr std::uint16_t chordKey = 8; // C
constexpr std::uint16_t kKey = 40;
constexpr std::uint16_t tab = 48;
constexpr std::uint16_t deleteKey = 51;
constexpr std::uint16_t escape = 53;
constexpr std::uint16_t forwardDelete = 117;
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t upArrow = 126;

constexpr std::uint64_t shiftFlag = InputEventFlags::shift;
constexpr std::uint64_t controlFlag = InputEventFlags::control;
constexpr std::uint64_t optionFlag = InputEventFlags::alternate;
constexpr std::uint64_t commandFlag = InputEventFlags::command;

// The keycodes of a set, for a message.
std::string keycodes(const Keys& set)
{
    std::string text;
    for (unsigned keycode = 0; keycode < set.size(); ++keycode) {
        if (set.test(keycode))
            text += (text.empty() ? "" : " ") + std::to_string(keycode);
    }
    return "{" + text + "}";
}

KeyChordSet chords(std::initializer_list<std::pair<std::uint64_t, std::vector<std::uint16_t>>> byFlags)
{
    KeyChordSet set;
    for (const auto& [flags, virtualKeys] : byFlags) {
        for (const auto key : virtualKeys)
            set.add(key, flags);
    }
    return set;
}

// Every key with Control or with Super and not both, Shift and Alt or not:
// Full swap's chords, with Alt+Tab.
KeyChordSet fullSwap()
{
    KeyChordSet set = chords({{optionFlag, {tab}}, {optionFlag | shiftFlag, {tab}}});
    for (std::uint16_t key = 0; key < KeyChordSet::keyCount; ++key) {
        for (const std::uint64_t swapped : {controlFlag, commandFlag}) {
            for (const std::uint64_t other : {std::uint64_t{0}, shiftFlag, optionFlag, shiftFlag | optionFlag})
                set.add(key, swapped | other);
        }
    }
    return set;
}

// What stays of them while an application without Full swap is in front:
// the hot keys, a few keys with each of some modifiers.
KeyChordSet hotKeys()
{
    return chords({{optionFlag, {tab}},
                   {optionFlag | shiftFlag, {tab}},
                   {controlFlag | optionFlag, {tab, deleteKey, forwardDelete}},
                   {commandFlag, {6, leftArrow, rightArrow, downArrow, upArrow}},
                   {commandFlag | shiftFlag, {1, leftArrow, rightArrow}}});
}

// The same while a switcher is open: Alt with the keys that step it.
KeyChordSet switcherOpen(KeyChordSet set)
{
    for (const std::uint64_t flags : {optionFlag, optionFlag | shiftFlag, controlFlag | optionFlag | commandFlag}) {
        for (const std::uint16_t key : {escape, leftArrow, rightArrow, downArrow, upArrow})
            set.add(key, flags);
    }
    return set;
}

// Chords held back on a real X server, and another client that finds out
// which of its grabs stand: the server refuses that client a grab of a key
// with modifiers while ours covers it.
class X11KeyGrabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        connection_ = X11Connection::open(session_->display());
        other_ = X11Connection::open(session_->display());
        keymap_ = X11Keymap::load(connection_->get());
        master_ = X11InputDevices::query(connection_->get()).masterKeyboard;
        ASSERT_NE(master_, 0);
        grabs_ = makeGrabs();
        chords_.add(chordKey, InputEventFlags::control);
        keycode_ = *keymap_->keycode(chordKey);
        numLock_ = keymap_->numLockMask();
    }

    std::unique_ptr<X11KeyGrabs> makeGrabs(X11KeyGrabs::TestHooks hooks = {})
    {
        return std::make_unique<X11KeyGrabs>(
            connection_->get(), connection_->root(), [this](const std::string& line) { log_ << line << '\n'; },
            [this](std::function<void()> work) { elsewhere_.push_back(std::move(work)); }, std::move(hooks));
    }

    // What the grabs handed to a thread that may wait, as that thread runs
    // it.
    void runElsewhere()
    {
        for (auto work = std::exchange(elsewhere_, {}); auto& item : work)
            item();
    }

    // A passive grab of `keycode` with `modifiers` on the master keyboard,
    // as a window manager grabbing through XInput 2 takes it; whether the
    // server granted it.
    bool holdAs(X11Connection& holder, xcb_keycode_t keycode, std::uint32_t modifiers) const
    {
        xcb_connection_t* c = holder.get();
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
        const auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(
            c,
            xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, holder.root(), XCB_CURSOR_NONE, keycode, master_, 1,
                                             1, XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC,
                                             XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_NO_OWNER, &mask,
                                             &modifiers),
            nullptr));
        return reply && reply->num_modifiers == 0;
    }

    // Whether our grab of Control+C with these locks stands. The other
    // client's own grab, when the server grants it, goes again at once.
    bool grabbed(std::uint32_t locks) const
    {
        return heldWith(X11ModifierMask::control | locks).test(keycode_);
    }

    // The keys the server refuses the other client with these modifiers:
    // those our grabs cover. The grabs it grants go again at once.
    Keys heldWith(std::uint32_t modifiers) const
    {
        xcb_connection_t* c = other_->get();
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
        std::vector<xcb_input_xi_passive_grab_device_cookie_t> cookies;
        for (unsigned key = 8; key < 256; ++key) {
            cookies.push_back(xcb_input_xi_passive_grab_device(
                c, XCB_CURRENT_TIME, other_->root(), XCB_CURSOR_NONE, key, master_, 1, 1,
                XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                XCB_INPUT_GRAB_OWNER_NO_OWNER, &mask, &modifiers));
        }
        Keys held;
        for (unsigned key = 8; key < 256; ++key) {
            const auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(c, cookies[key - 8], nullptr));
            if (reply && reply->num_modifiers > 0)
                held.set(key);
            else
                xcb_input_xi_passive_ungrab_device(c, other_->root(), key, master_, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                                                   &modifiers);
        }
        other_->sync();
        return held;
    }

    // The keycodes the chords of `set` with these flags reach.
    Keys keysOf(const KeyChordSet& set, std::uint64_t flags) const
    {
        Keys reached;
        for (std::uint16_t key = 0; key < KeyChordSet::keyCount; ++key) {
            if (set.contains(key, flags)) {
                if (auto keycode = keymap_->keycode(key))
                    reached.set(*keycode);
            }
        }
        return reached;
    }

    // The lock keys, grabbed with any modifiers unless a chord's key.
    Keys lockKeysOf(const KeyChordSet& set) const
    {
        Keys chordKeys;
        for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination)
            chordKeys |= keysOf(set, KeyChordSet::combinationFlags(combination));
        Keys lockKeys;
        for (unsigned keycode = 8; keycode < 256; ++keycode) {
            lockKeys.set(keycode, !set.empty() && !chordKeys.test(keycode) &&
                                      keymap_->lockToggled(static_cast<xcb_keycode_t>(keycode)) != 0);
        }
        return lockKeys;
    }

    std::optional<X11Session> session_;
    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11Connection> other_;
    std::shared_ptr<const X11Keymap> keymap_;
    xcb_input_device_id_t master_ = 0;
    std::unique_ptr<X11KeyGrabs> grabs_;
    std::ostringstream log_;
    std::vector<std::function<void()>> elsewhere_;
    KeyChordSet chords_;
    xcb_keycode_t keycode_ = 0;
    std::uint32_t numLock_ = 0;
};

// Caps Lock pressed with Num Lock on: the chords are grabbed with both
// locks before the press passes. A change of the grabs that read the locks
// before the server told of the press (Num Lock alone) must not let go of
// them, or the chord typed right after Caps Lock slips through; the
// server's word on the locks then lets go of the grabs for Num Lock alone.
TEST_F(X11KeyGrabsTest, TheGrabsForALockKeysPressOutliveAChangeMadeWithTheLocksBeforeIt)
{
    const std::uint32_t both = X11ModifierMask::lock | numLock_;
    grabs_->apply(chords_, *keymap_, master_, numLock_);
    ASSERT_TRUE(grabbed(numLock_));
    ASSERT_FALSE(grabbed(both));

    grabs_->prepareLocks(both, master_);
    grabs_->apply(chords_, *keymap_, master_, numLock_);
    EXPECT_TRUE(grabbed(both)) << "the chord right after Caps Lock";
    EXPECT_TRUE(grabs_->holds(keycode_, X11ModifierMask::control | both));
    EXPECT_TRUE(grabbed(numLock_));

    grabs_->apply(chords_, *keymap_, master_, both);
    EXPECT_TRUE(grabbed(both));
    EXPECT_FALSE(grabbed(numLock_)) << "the grabs of the locks before are let go of";
    EXPECT_FALSE(grabs_->holds(keycode_, X11ModifierMask::control | numLock_));

    grabs_->apply(chords_, *keymap_, master_, 0);
    EXPECT_FALSE(grabbed(both)) << "nothing prepared stays once the locks moved on";
    EXPECT_TRUE(grabbed(0));
}

// The chords change as a user goes: Full swap, an application without it
// in front, back again, a switcher opened and closed, Num Lock on, the
// grabs sent again after a keymap change, everything let go of. After each
// change the server holds exactly the chords (a key another client can
// grab with modifiers is one we let pass), the lock keys with every
// modifier, and a grab per set of modifiers: the server walks through them
// all at every key press, and Full swap's chords one by one were some 950.
TEST_F(X11KeyGrabsTest, EachSetOfModifiersIsOneGrabHoldingExactlyItsChordsThroughEveryChange)
{
    struct Step {
        const char* what;
        KeyChordSet chords;
        std::uint32_t locks;
        bool reassert;
    };
    const std::vector<Step> steps{
        {"Full swap", fullSwap(), 0, false},
        {"an application without Full swap in front", hotKeys(), 0, false},
        {"a switcher opened there", switcherOpen(hotKeys()), 0, false},
        {"the switcher closed", hotKeys(), 0, false},
        {"Full swap again", fullSwap(), 0, false},
        {"a switcher opened", switcherOpen(fullSwap()), 0, false},
        {"the switcher closed", fullSwap(), 0, false},
        {"Num Lock turned on", fullSwap(), numLock_, false},
        {"the grabs sent again", fullSwap(), numLock_, true},
        {"the grabs sent again once more", fullSwap(), numLock_, true},
        {"an application without Full swap with Num Lock on", hotKeys(), numLock_, false},
        {"Num Lock turned off", hotKeys(), 0, false},
        {"the grabs sent again", hotKeys(), 0, true},
        {"Full swap once more", fullSwap(), 0, false},
        {"Windows mode off", KeyChordSet(), 0, false},
    };
    std::uint32_t locksBefore = 0;
    Keys lockKeysBefore;
    // Lock keys that became a chord's key: what is left of their grab, the
    // modifiers a chord wants them with, stays a grab of its own until no
    // chord wants them or they are lock keys again.
    Keys lockKeysLeft;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        grabs_->apply(step.chords, *keymap_, master_, step.locks, step.reassert);
        const Keys lockKeys = lockKeysOf(step.chords);
        unsigned sets = 0;
        Keys everyChordKey;
        for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
            const std::uint64_t flags = KeyChordSet::combinationFlags(combination);
            const std::uint32_t modifiers = x11ModifiersForFlags(flags);
            const Keys chordKeys = keysOf(step.chords, flags);
            everyChordKey |= chordKeys;
            sets += chordKeys.any() ? 1 : 0;
            EXPECT_EQ(keycodes(heldWith(modifiers | step.locks)), keycodes(chordKeys | lockKeys))
                << "with modifiers " << modifiers;
            if (locksBefore != step.locks) {
                EXPECT_EQ(keycodes(heldWith(modifiers | locksBefore)), keycodes(lockKeys))
                    << "with modifiers " << modifiers << " and the locks before";
            }
        }
        lockKeysLeft = (lockKeysLeft | lockKeysBefore) & everyChordKey & ~lockKeys;
        EXPECT_EQ(session_->state().passiveGrabsOfProcess(::getpid()), sets + lockKeys.count() + lockKeysLeft.count());
        locksBefore = step.locks;
        lockKeysBefore = lockKeys;
    }
}

// Another client holds Control+C: the server refuses the grab of every key
// with Control, which is then held key by key, Control+C left to that
// client, the rest held as before.
TEST_F(X11KeyGrabsTest, ASetOfModifiersAnotherClientHoldsAKeyWithIsGrabbedKeyByKey)
{
    const auto holder = X11Connection::open(session_->display());
    ASSERT_TRUE(holdAs(*holder, keycode_, X11ModifierMask::control));

    for (const auto& [what, reassert] : {std::pair{"at first", false}, std::pair{"sent again", true}}) {
        SCOPED_TRACE(what);
        grabs_->apply(fullSwap(), *keymap_, master_, 0, reassert);
        // Control+C stays the other client's, refused the probe as ours
        // would be: the server's log tells whose it is.
        EXPECT_EQ(keycodes(heldWith(X11ModifierMask::control)), keycodes(keysOf(fullSwap(), controlFlag)));
        EXPECT_EQ(keycodes(heldWith(X11ModifierMask::mod4)), keycodes(keysOf(fullSwap(), commandFlag)))
            << "another set of modifiers";
    }
    EXPECT_NE(log_.str().find("chord(s) of keycode " + std::to_string(keycode_)), std::string::npos) << log_.str();
}

// A set of modifiers grabbed as one grab of every key goes out without
// waiting for the server's answer where the thread that reads the events
// sends it, while a press waits for its verdict: at a lock key's press
// (prepareLocks) and at the press that opens a switcher. Another client
// holds a key with those modifiers, grabbed through XInput 2 after our
// grabs stood, so the server refuses the grab of every key with them. Once
// the answer is in, read on a thread that may wait for it, the set is held
// key by key, that client's key left to it, and the change with waiting
// that follows (the server's word on the locks, say) keeps it so.
struct UnansweredGrab {
    const char* name;
    std::uint64_t theirFlags; // with the locks of `locks`
    std::optional<std::uint16_t> theirKey; // a virtual key; none: keycode 8, which no keyboard presses
    std::uint32_t locks; // as the change leaves them
    KeyChordSet chords; // what the change holds back
    bool prepareLocks; // a lock key's press; otherwise a change from the pump's thread
};

void PrintTo(const UnansweredGrab& row, std::ostream* out) { *out << row.name; }

class X11KeyGrabsUnansweredTest : public X11KeyGrabsTest, public ::testing::WithParamInterface<UnansweredGrab> {};

TEST_P(X11KeyGrabsUnansweredTest, ASetTheServerRefusesWithoutBeingWaitedForIsHeldKeyByKeyOnceItsAnswerIsIn)
{
    const auto& row = GetParam();
    const std::uint32_t theirs = x11ModifiersForFlags(row.theirFlags) | row.locks;
    const xcb_keycode_t theirKey = row.theirKey ? *keymap_->keycode(*row.theirKey) : 8;
    Keys wanted = keysOf(row.chords, row.theirFlags);
    ASSERT_FALSE(wanted.test(theirKey)) << "a key the chords leave out";
    wanted.set(theirKey);

    grabs_->apply(fullSwap(), *keymap_, master_, 0);
    const auto holder = X11Connection::open(session_->display());
    ASSERT_TRUE(holdAs(*holder, theirKey, theirs));

    if (row.prepareLocks)
        grabs_->prepareLocks(row.locks, master_);
    else
        grabs_->apply(row.chords, *keymap_, master_, row.locks, false, false);
    ASSERT_EQ(elsewhere_.size(), 1u) << "the answers are read off the thread that sent the grabs";
    runElsewhere();
    EXPECT_EQ(keycodes(heldWith(theirs)), keycodes(wanted)) << "once the answer is in\n" << log_.str();
    EXPECT_NE(log_.str().find("Another client holds a chord with modifiers " + std::to_string(theirs)),
              std::string::npos)
        << log_.str();

    grabs_->apply(row.chords, *keymap_, master_, row.locks);
    EXPECT_EQ(keycodes(heldWith(theirs)), keycodes(wanted)) << "after the change that waits\n" << log_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, X11KeyGrabsUnansweredTest,
    ::testing::Values(
        UnansweredGrab{"ALockKeysPress", controlFlag, std::nullopt, X11ModifierMask::lock, fullSwap(), true},
        UnansweredGrab{"ASwitcherOpening", optionFlag, kKey, 0, switcherOpen(fullSwap()), false}),
    [](const auto& info) { return std::string(info.param.name); });

// While a set of modifiers is grabbed anew, its grab of every key covers
// the keys it leaves out until the requests that leave them out are
// served. A window manager's chord on such a key, pressed in that moment,
// would meet our grab before the window manager's older one, and the
// verdict that lets it pass replays it past every grab on the root window:
// to the focused client. The input stands still meanwhile instead, and the
// press meets the grabs as they stand after the change: the window
// manager's. The client's window, with the focus and the pointer, hears
// nothing of it: toolkits take a window's word that the pointer left it.
struct GrabbedAnew {
    const char* name;
    KeyChordSet before;
    KeyChordSet after;
    bool reassert;
};

void PrintTo(const GrabbedAnew& row, std::ostream* out) { *out << row.name; }

class X11KeyGrabsAnewTest : public X11KeyGrabsTest, public ::testing::WithParamInterface<GrabbedAnew> {};

TEST_P(X11KeyGrabsAnewTest, AWindowManagersChordPressedWhileASetIsGrabbedAnewReachesTheWindowManager)
{
    const auto& row = GetParam();
    const xcb_keycode_t key = *keymap_->keycode(kKey);
    const std::uint32_t alt = X11ModifierMask::mod1;
    ASSERT_FALSE(keysOf(row.after, optionFlag).test(key)) << "a key the chords leave out";
    // As openbox takes its chords: a core grab on the root window.
    const auto manager = X11Connection::open(session_->display());
    ASSERT_FALSE(x11Check(manager->get(), xcb_grab_key_checked(manager->get(), 0, manager->root(), alt, key,
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    const auto client = X11Connection::open(session_->display());
    xcb_connection_t* c = client->get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t heard = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, client->root(), 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &heard);
    xcb_map_window(c, window);
    ASSERT_TRUE(eventually([&] {
        const auto attributes =
            x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    })) << "the window is shown\n" << session_->logs();
    const auto middle = x11Reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, client->root(), 150, 100), nullptr));
    ASSERT_TRUE(middle);
    session_->input().movePointer(middle->dst_x, middle->dst_y);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    ASSERT_TRUE(eventually([&] {
        const auto focus = x11Reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const auto pointer = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
        return focus && focus->focus == window && pointer && pointer->same_screen && pointer->child == XCB_NONE;
    })) << "the window has the focus and the pointer";
    // The words of a grab of the pointer or of its end. (The window
    // manager's chord takes the focus from the window for as long as it is
    // held, as a chord of any window manager does.)
    const auto heardOfAPointerGrab = [&] {
        return tervalin::testing::grabWordsHeard(c, tervalin::testing::FocusOfGrabs::passedOver);
    };

    bool armed = false;
    bool typed = false;
    grabs_ = makeGrabs({[&](std::uint32_t modifiers) {
        if (!armed || typed || modifiers != alt)
            return;
        typed = true;
        xcb_test_fake_input(connection_->get(), XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }});
    grabs_->apply(row.before, *keymap_, master_, 0);
    auto& input = session_->input();
    input.press(XKB_KEY_Alt_L);
    input.sync();
    ASSERT_TRUE(client->sync());
    heardOfAPointerGrab();

    armed = true;
    grabs_->apply(row.after, *keymap_, master_, 0, row.reassert);
    ASSERT_TRUE(typed) << "the change grabs every key with Alt";
    // The change waited for the server, which read the key before it
    // answered: what came of the key is in both connections' queues once
    // the window manager's has made a round trip too.
    ASSERT_TRUE(manager->sync());
    bool managerGotIt = false;
    while (const auto event = x11Reply(xcb_poll_for_event(manager->get()))) {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        managerGotIt = managerGotIt || ((event->response_type & 0x7F) == XCB_KEY_PRESS && press->detail == key);
    }
    bool oursGotIt = false;
    while (const auto event = x11Reply(xcb_poll_for_event(connection_->get()))) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        oursGotIt = oursGotIt ||
            ((event->response_type & 0x7F) == XCB_GE_GENERIC && generic->event_type == XCB_INPUT_KEY_PRESS);
    }
    EXPECT_TRUE(managerGotIt) << "the window manager's chord";
    EXPECT_FALSE(oursGotIt) << "our grab took the window manager's chord: its verdict would pass it to the client";
    // Everything the server sent the window before this answer is in.
    ASSERT_TRUE(client->sync());
    EXPECT_EQ(heardOfAPointerGrab(), "");

    input.releaseKeycode(key);
    input.release(XKB_KEY_Alt_L);
    input.sync();
}

INSTANTIATE_TEST_SUITE_P(Changes, X11KeyGrabsAnewTest,
                         ::testing::Values(GrabbedAnew{"ASetGrabbedForTheFirstTime", KeyChordSet(), hotKeys(), false},
                                           GrabbedAnew{"ASetThatGainsKeys", hotKeys(), switcherOpen(hotKeys()), false},
                                           GrabbedAnew{"TheGrabsSentAgain", hotKeys(), hotKeys(), true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace platform
