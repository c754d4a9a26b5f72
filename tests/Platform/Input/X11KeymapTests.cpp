// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/MediaKeyEvent.h"
#include "Platform/Input/x11/X11InputEvents.h"
#include "Platform/Input/x11/X11KeyNames.h"
#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/Input/x11/X11PostedInput.h"
#include "Platform/Input/x11/X11PostedKeys.h"

#include <gtest/gtest.h>

#include <memory>

#include <xkbcommon/xkbcommon.h>

namespace platform {
namespace {

// The keymap Xvfb and most PCs have: evdev keycodes, a 105-key board, the
// US layout. Keycodes: 38 A, 54 C, 37 left Control, 50 left Shift, 64 left
// Alt, 133 left Super, 110 Home, 123 volume up.
std::shared_ptr<X11Keymap> usKeymap()
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (keymap == nullptr)
        return nullptr;
    auto result = std::make_shared<X11Keymap>(keymap, 0x10);
    xkb_keymap_unref(keymap);
    return result;
}

TEST(X11KeyNamesTest, EveryPositionMapsBackToAKeyOfTheSameCode)
{
    // Each name's code leads back to a name with that code.
    for (const char* name :
         {"AC01", "AB03", "TAB", "LWIN", "HOME", "PRSC", "FK13", "SCLK", "PAUS", "FK14", "FK15", "FK21", "KPEQ", "LSGT",
          "UP"}) {
        const auto code = virtualKeyForKeyName(name);
        ASSERT_TRUE(code.has_value()) << name;
        const auto back = keyNameForVirtualKey(*code);
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(virtualKeyForKeyName(*back), code) << name;
    }
    EXPECT_EQ(virtualKeyForKeyName("AC01"), 0);
    EXPECT_EQ(virtualKeyForKeyName("AB03"), 8);
    EXPECT_EQ(virtualKeyForKeyName("PRSC"), 105);
    EXPECT_EQ(keyNameForVirtualKey(105), "PRSC");
    // Print Screen, Scroll Lock and Pause have the codes of the keys in their
    // places, F13 to F15 of the keyboards those codes come from, which
    // shortcuts stored on them hold; a PC keyboard's own F13 to F15 and the
    // keys after F20 have codes of their own, so a chord held on F14 is not
    // held on Scroll Lock.
    EXPECT_EQ(virtualKeyForKeyName("SCLK"), 107);
    EXPECT_EQ(virtualKeyForKeyName("PAUS"), 113);
    EXPECT_EQ(virtualKeyForKeyName("FK13"), 130);
    EXPECT_EQ(virtualKeyForKeyName("FK14"), 135);
    EXPECT_EQ(virtualKeyForKeyName("FK15"), 136);
    EXPECT_EQ(virtualKeyForKeyName("FK24"), 134);
    EXPECT_EQ(keyNameForVirtualKey(107), "SCLK");
    EXPECT_EQ(keyNameForVirtualKey(113), "PAUS");
    // The codes one version gave Scroll Lock and Pause are no key's.
    EXPECT_FALSE(keyNameForVirtualKey(128).has_value());
    EXPECT_FALSE(keyNameForVirtualKey(129).has_value());
    EXPECT_FALSE(virtualKeyForKeyName("I999").has_value());
    EXPECT_FALSE(keyNameForVirtualKey(52).has_value());
}

TEST(X11KeymapTest, KeysMapByPositionWithTheirMediaMeaningAndModifierRole)
{
    auto keymap = usKeymap();
    ASSERT_TRUE(keymap) << "the XKB data (xkb-data) is missing";
    EXPECT_EQ(keymap->virtualKey(38), 0);   // A
    EXPECT_EQ(keymap->virtualKey(54), 8);   // C
    EXPECT_EQ(keymap->virtualKey(110), 115); // Home
    EXPECT_EQ(keymap->keycode(8), 54);
    EXPECT_EQ(keymap->keycode(55), 133); // Command is Super
    EXPECT_EQ(keymap->modifierRole(37), X11ModifierRole::control);
    EXPECT_EQ(keymap->modifierRole(64), X11ModifierRole::option);
    EXPECT_EQ(keymap->modifierRole(133), X11ModifierRole::command);
    EXPECT_EQ(keymap->modifierRole(66), X11ModifierRole::capsLock);
    EXPECT_EQ(keymap->modifierRole(54), X11ModifierRole::none);
    EXPECT_EQ(keymap->keycodeForRole(X11ModifierRole::command), 133);
    EXPECT_EQ(keymap->mediaKey(123), MediaKeyEvent::soundUp);
    EXPECT_EQ(keymap->keycodeForMediaKey(MediaKeyEvent::mute), 121);
}

TEST(X11KeymapTest, EventRecordsCarryTheModifiersAsFlags)
{
    auto keymap = usKeymap();
    ASSERT_TRUE(keymap);
    const std::uint32_t controlAndCaps = X11ModifierMask::control | X11ModifierMask::lock;
    EXPECT_EQ(x11KeyEvent(*keymap, 54, true, controlAndCaps, controlAndCaps, false),
              InputEvent::keyboard(8, true, InputEventFlags::control | InputEventFlags::alphaShift));
    // A modifier key is a flags change carrying the state after it.
    auto flags = x11KeyEvent(*keymap, 133, true, 0, X11ModifierMask::mod4, false);
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->type(), InputEventType::flagsChanged);
    EXPECT_EQ(flags->flags(), InputEventFlags::command);
    auto volume = x11KeyEvent(*keymap, 123, true, 0, 0, true);
    ASSERT_TRUE(volume);
    EXPECT_EQ(MediaKeyEvent::decode(*volume), (MediaKeyEvent{MediaKeyEvent::soundUp, MediaKeyEvent::keyDownState, true}));
    auto repeated = x11KeyEvent(*keymap, 38, true, 0, 0, true);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->integerValueField(InputEventField::keyboardEventAutorepeat), 1);
    EXPECT_EQ(x11ModifiersForFlags(InputEventFlags::command | InputEventFlags::alternate | InputEventFlags::alphaShift),
              X11ModifierMask::mod4 | X11ModifierMask::mod1);

    auto scroll = x11ButtonEvent(5, true, {3, 4}, 0);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->type(), InputEventType::scrollWheel);
    EXPECT_EQ(scroll->integerValueField(InputEventField::scrollWheelEventDeltaAxis1), -1);
    EXPECT_FALSE(x11ButtonEvent(5, false, {}, 0).has_value());
    EXPECT_EQ(x11ButtonEvent(1, false, {3, 4}, 0)->type(), InputEventType::leftMouseUp);
}

TEST(X11KeyStrokesTest, ARewriteLetsGoOfWhatTheChordDoesNotUseAndPressesItAgain)
{
    auto keymap = usKeymap();
    ASSERT_TRUE(keymap);
    const std::vector<X11HeldModifier> control{{37, X11ModifierRole::control}};
    // Control+C into Command+C while the user holds Control.
    const auto chord = rewriteStrokes(54, 54, InputEventFlags::command, control, *keymap);
    EXPECT_EQ(chord.strokes, (std::vector<X11KeyStroke>{
                                 {54, false}, {37, false}, {133, true}, {54, true}, {54, false}, {133, false}, {37, true}}));
    EXPECT_EQ(chord.repressed, std::vector<xcb_keycode_t>{37});

    // Home into Command+Left with Shift held: Shift stays, nothing to press again.
    const std::vector<X11HeldModifier> shift{{50, X11ModifierRole::shift}};
    const auto selection = rewriteStrokes(110, 113, InputEventFlags::command | InputEventFlags::shift, shift, *keymap);
    EXPECT_EQ(selection.strokes, (std::vector<X11KeyStroke>{
                                     {110, false}, {133, true}, {113, true}, {113, false}, {133, false}}));
    EXPECT_TRUE(selection.repressed.empty());

    // A posted key-down gets its modifiers around it and no key-up.
    const auto paste = keyDownStrokes(55, InputEventFlags::command, control, *keymap);
    EXPECT_EQ(paste.strokes,
              (std::vector<X11KeyStroke>{{37, false}, {133, true}, {55, true}, {133, false}, {37, true}}));
}

TEST(X11PostedInputTest, PostedEventsBecomeTheXTestInputsAUserWouldGive)
{
    auto keymap = usKeymap();
    ASSERT_TRUE(keymap);
    std::vector<xcb_keycode_t> repressed;
    const std::vector<X11HeldModifier> shift{{50, X11ModifierRole::shift}};
    auto down = InputEvent::keyboard(8, true, InputEventFlags::command);
    EXPECT_EQ(fakeInputsFor(down, *keymap, shift, repressed),
              (std::vector<X11FakeInput>{{XCB_KEY_RELEASE, 50, {}},
                                         {XCB_KEY_PRESS, 133, {}},
                                         {XCB_KEY_PRESS, 54, {}},
                                         {XCB_KEY_RELEASE, 133, {}},
                                         {XCB_KEY_PRESS, 50, {}}}));
    EXPECT_EQ(repressed, std::vector<xcb_keycode_t>{50});
    // Its release carries the same modifiers: a client reads them there too.
    auto up = InputEvent::keyboard(8, false, InputEventFlags::command);
    EXPECT_EQ(fakeInputsFor(up, *keymap, shift, repressed),
              (std::vector<X11FakeInput>{{XCB_KEY_RELEASE, 50, {}},
                                         {XCB_KEY_PRESS, 133, {}},
                                         {XCB_KEY_RELEASE, 54, {}},
                                         {XCB_KEY_RELEASE, 133, {}},
                                         {XCB_KEY_PRESS, 50, {}}}));

    auto click = InputEvent::mouse(InputEventType::rightMouseUp, {10, 20});
    EXPECT_EQ(fakeInputsFor(click, *keymap, {}, repressed),
              (std::vector<X11FakeInput>{{XCB_MOTION_NOTIFY, 0, {10, 20}}, {XCB_BUTTON_RELEASE, 3, {10, 20}}}));
    InputEvent scroll = InputEvent::mouse(InputEventType::scrollWheel, {1, 1});
    scroll.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, -2);
    EXPECT_EQ(fakeInputsFor(scroll, *keymap, {}, repressed),
              (std::vector<X11FakeInput>{{XCB_BUTTON_PRESS, 5, {1, 1}},
                                         {XCB_BUTTON_RELEASE, 5, {1, 1}},
                                         {XCB_BUTTON_PRESS, 5, {1, 1}},
                                         {XCB_BUTTON_RELEASE, 5, {1, 1}}}));
    EXPECT_TRUE(fakeInputsFor(InputEvent::keyboard(52, true), *keymap, {}, repressed).empty()) << "no such key";
}

TEST(X11PostedKeysTest, AKeyUpPostedRightAfterItsKeyDownCountsTheModifiersStillOnTheirWay)
{
    auto keymap = usKeymap();
    ASSERT_TRUE(keymap);
    X11PostedKeys posted;
    const auto now = X11PostedKeys::Clock::now();
    constexpr xcb_input_device_id_t xtest = 5;
    // Command+V went down: Super, V, Super up. The server has echoed only
    // Super's press, so the keyboard's state still holds Super.
    for (const auto& stroke : keyDownStrokes(55, InputEventFlags::command, {}, *keymap).strokes)
        posted.expect(stroke.keycode, stroke.press, xtest, now);
    ASSERT_TRUE(posted.claim(133, true, xtest, now));
    const std::vector<X11HeldModifier> echoed{{133, X11ModifierRole::command}};
    posted.expect(38, true, 7, now); // a rewrite on the user's keyboard is not counted

    const auto held = heldOnceIn(echoed, posted.inFlight(xtest, now), *keymap);
    EXPECT_TRUE(held.empty());
    // So the release carries Command of its own.
    EXPECT_EQ(keyUpStrokes(55, InputEventFlags::command, held, *keymap).strokes,
              (std::vector<X11KeyStroke>{{133, true}, {55, false}, {133, false}}));
    // A Shift the post let go of and pressed again is held once both are in.
    const std::vector<X11KeyStroke> shiftAgain{{50, false}, {133, true}, {55, true}, {133, false}, {50, true}};
    EXPECT_EQ(heldOnceIn({{50, X11ModifierRole::shift}}, shiftAgain, *keymap),
              (std::vector<X11HeldModifier>{{50, X11ModifierRole::shift}}));
}

TEST(X11PostedKeysTest, OursAreClaimedOnceOnTheirOwnDeviceAndForgottenAfterTheLimit)
{
    X11PostedKeys posted;
    const auto start = X11PostedKeys::Clock::now();
    constexpr xcb_input_device_id_t xtest = 5;
    constexpr xcb_input_device_id_t keyboard = 7;
    posted.expect(54, true, keyboard, start);
    posted.expect(54, false, keyboard, start);
    posted.expect(54, true, keyboard, start);
    EXPECT_FALSE(posted.claim(54, false, keyboard, start) && posted.claim(54, false, keyboard, start));
    EXPECT_FALSE(posted.claim(54, true, xtest, start)) << "the same key from another device is not ours";
    EXPECT_TRUE(posted.claim(54, true, keyboard, start));
    EXPECT_TRUE(posted.claim(54, true, keyboard, start));
    EXPECT_FALSE(posted.claim(54, true, keyboard, start));
    posted.expect(37, true, xtest, start);
    EXPECT_FALSE(posted.claim(37, true, xtest, start + X11PostedKeys::limit + std::chrono::milliseconds(1)));
    EXPECT_EQ(posted.size(), 0u);
}

} // namespace
} // namespace platform
