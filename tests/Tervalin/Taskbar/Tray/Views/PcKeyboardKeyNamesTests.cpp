// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/UI/QtKeyEvents.h"
#include "VantrelCore/Input/KeyDisplayText.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <xkbcommon/xkbcommon.h>

namespace tervalin::app {
namespace {

// The keymap of most PCs, and of Xvfb: evdev keycodes, a 105-key board, the
// US layout.
std::shared_ptr<platform::X11Keymap> pcKeymap()
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (keymap == nullptr)
        return nullptr;
    auto result = std::make_shared<platform::X11Keymap>(keymap, 0x10);
    xkb_keymap_unref(keymap);
    return result;
}

struct PcKey {
    const char* position; // XKB's name of the key's place
    const char* name;     // on the settings' caps, the chips and the "Try it" field
    const char* recorded; // in the clipboard shortcut recorder
};

// The keys of a PC keyboard, each pressed as X11 sends it and taken up as
// the application takes a press: named as printed on the key everywhere,
// with no other system's signs and no numbers. The recorder names a
// letter, digit or punctuation key by what the layout types with it.
constexpr PcKey pcKeys[] = {
    {"AC01", "A", "A"},
    {"AB07", "M", "M"},
    {"AD10", "P", "P"},
    {"AE01", "1", "1"},
    {"AE10", "0", "0"},
    {"AE11", "-", "-"},
    {"AB08", ",", ","},
    {"TLDE", "`", "`"},
    {"LSGT", "<", "<"},
    {"ESC", "Esc", "Esc"},
    {"TAB", "Tab", "Tab"},
    {"RTRN", "Return", "Return"},
    {"SPCE", "Space", "Space"},
    {"BKSP", "Backspace", "Backspace"},
    {"DELE", "Del", "Del"},
    {"INS", "Insert", "Insert"},
    {"HOME", "Home", "Home"},
    {"END", "End", "End"},
    {"PGUP", "Page Up", "Page Up"},
    {"PGDN", "Page Down", "Page Down"},
    {"LEFT", "Left", "Left"},
    {"RGHT", "Right", "Right"},
    {"UP", "Up", "Up"},
    {"DOWN", "Down", "Down"},
    {"PRSC", "PrtSc", "PrtSc"},
    {"SCLK", "Scroll Lock", "Scroll Lock"},
    {"PAUS", "Pause", "Pause"},
    {"COMP", "Menu", "Menu"},
    {"FK01", "F1", "F1"},
    {"FK02", "F2", "F2"},
    {"FK03", "F3", "F3"},
    {"FK04", "F4", "F4"},
    {"FK05", "F5", "F5"},
    {"FK06", "F6", "F6"},
    {"FK07", "F7", "F7"},
    {"FK08", "F8", "F8"},
    {"FK09", "F9", "F9"},
    {"FK10", "F10", "F10"},
    {"FK11", "F11", "F11"},
    {"FK12", "F12", "F12"},
    {"FK13", "F13", "F13"},
    {"FK14", "F14", "F14"},
    {"FK15", "F15", "F15"},
    {"FK16", "F16", "F16"},
    {"FK17", "F17", "F17"},
    {"FK18", "F18", "F18"},
    {"FK19", "F19", "F19"},
    {"FK20", "F20", "F20"},
    {"FK21", "F21", "F21"},
    {"FK22", "F22", "F22"},
    {"FK23", "F23", "F23"},
    {"FK24", "F24", "F24"},
    {"KP0", "Num 0", "Num 0"},
    {"KP1", "Num 1", "Num 1"},
    {"KP2", "Num 2", "Num 2"},
    {"KP3", "Num 3", "Num 3"},
    {"KP4", "Num 4", "Num 4"},
    {"KP5", "Num 5", "Num 5"},
    {"KP6", "Num 6", "Num 6"},
    {"KP7", "Num 7", "Num 7"},
    {"KP8", "Num 8", "Num 8"},
    {"KP9", "Num 9", "Num 9"},
    {"KPDL", "Num .", "Num ."},
    {"KPMU", "Num *", "Num *"},
    {"KPAD", "Num +", "Num +"},
    {"KPSU", "Num -", "Num -"},
    {"KPDV", "Num /", "Num /"},
    {"KPEN", "Num Enter", "Num Enter"},
    {"KPEQ", "Num =", "Num ="},
};

class PcKeyboardKeyNamesTest : public ::testing::TestWithParam<PcKey> {};

TEST_P(PcKeyboardKeyNamesTest, EveryKeyIsNamedAsPrintedInTheCapsAndTheRecorder)
{
    const PcKey& key = GetParam();
    const auto keymap = pcKeymap();
    ASSERT_TRUE(keymap) << "the XKB data (xkb-data) is missing";
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap->xkbKeymap(), key.position);
    ASSERT_NE(keycode, XKB_KEYCODE_INVALID);

    const QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, keycode, 0, 0);
    const auto taken = platform::keyDownEventFrom(press, keymap.get());
    ASSERT_TRUE(taken.has_value()) << "the key has no code";
    EXPECT_EQ(vantrel::core::displayKey(taken->keyCode), key.name);

    const std::string label = HotKeyCombo::keyLabel(taken->keyCode, taken->charactersIgnoringModifiers);
    EXPECT_EQ(label, key.recorded);
    EXPECT_EQ((HotKeyCombo{taken->keyCode, HotKeyCombo::controlFlag, label}.displayString()),
              std::string("Ctrl+") + key.recorded);
}

INSTANTIATE_TEST_SUITE_P(Keys, PcKeyboardKeyNamesTest, ::testing::ValuesIn(pcKeys),
                         [](const ::testing::TestParamInfo<PcKey>& key) { return std::string(key.param.position); });

// Each key has a code of its own: a chord recorded with one of them is never
// held on another (Print Screen once shared F13's, Scroll Lock F14's).
TEST(PcKeyboardKeyCodesTest, NoTwoKeysShareACode)
{
    const auto keymap = pcKeymap();
    ASSERT_TRUE(keymap);
    std::map<std::uint16_t, std::string> owners;
    for (const PcKey& key : pcKeys) {
        const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap->xkbKeymap(), key.position);
        const auto code = keymap->virtualKey(static_cast<xcb_keycode_t>(keycode));
        ASSERT_TRUE(code.has_value()) << key.position;
        const auto [owner, added] = owners.emplace(*code, key.position);
        EXPECT_TRUE(added) << key.position << " has the code of " << owner->second;
        EXPECT_EQ(keymap->keycode(*code), keycode) << key.position << " is the key posted for its code";
    }
}

} // namespace
} // namespace tervalin::app
