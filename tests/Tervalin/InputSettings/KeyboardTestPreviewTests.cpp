// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyboardTestPreview.h"

#include "VantrelCore/Input/KeyboardEventFlags.h"

#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardEventFlags;
using vantrel::core::KeyboardMode;
using vantrel::core::VantrelConfig;

// Key codes, not characters. A is 0, so a code of zero is a real key and cannot stand for the lack
// of one.
constexpr std::uint16_t keyA = 0, keyC = 8, keyZ = 6, keyK = 40, keyReturn = 36;
constexpr std::uint64_t control = KeyboardEventFlags::control, shift = KeyboardEventFlags::shift,
                        command = KeyboardEventFlags::command, option = KeyboardEventFlags::option;

// Sets only the two switches the status depends on here; the rest, chord rules and profiles
// included, stays at the defaults.
VantrelConfig configWith(bool windowsMode, KeyboardMode mode)
{
    VantrelConfig config = VantrelConfig::defaults();
    config.windowsMode = windowsMode;
    config.keyboard.mode = mode;
    return config;
}

TEST(KeyboardTestPreviewTest, StatusOfEachKeyPress)
{
    struct Case {
        const char* name;
        bool windowsMode;
        KeyboardMode mode;
        std::uint16_t key;
        std::uint64_t flags;
        std::string status;
        std::vector<std::string> caps;
    };
    // A Control chord with a known name is reported as caught even with Windows mode off, as
    // Control-A shows, and added Shift or Option does not take the name away; Control-K has no
    // name there and passes through. Command-C has no chord name either: swap changes it, hence
    // `Caught remap`, and with the remap off it passes.
    const Case cases[] = {
        {"Control-C, smart", true, KeyboardMode::smart, keyC, control, "Caught \"Copy\"", {"Ctrl", "C"}},
        {"Control-Shift-Z", true, KeyboardMode::smart, keyZ, control | shift, "Caught \"Undo\"", {"Ctrl", "Shift", "Z"}},
        {"Control-A with Windows mode off", false, KeyboardMode::smart, keyA, control, "Caught \"Select all\"",
         {"Ctrl", "A"}},
        {"Control-K with Windows mode off", false, KeyboardMode::smart, keyK, control, "Passed through", {"Ctrl", "K"}},
        {"Command-C, swap", true, KeyboardMode::swap, keyC, command, "Caught remap", {"Super", "C"}},
        {"Command-C, remap off", true, KeyboardMode::off, keyC, command, "Passed through", {"Super", "C"}},
        {"Return", true, KeyboardMode::smart, keyReturn, 0, "Passed through", {"Return"}},
        {"caps lock and other bits are dropped", true, KeyboardMode::smart, keyC, control | 0x10000 | 0x100,
         "Caught \"Copy\"", {"Ctrl", "C"}},
        {"Control-Option-C names the chord", true, KeyboardMode::smart, keyC, control | option, "Caught \"Copy\"",
         {"Ctrl", "Alt", "C"}},
    };
    for (const Case& c : cases) {
        // A new preview for each case, so that no status or caps of an earlier press can satisfy a
        // later one.
        KeyboardTestPreview preview;
        preview.record(c.key, c.flags, configWith(c.windowsMode, c.mode));
        EXPECT_EQ(preview.statusText(), c.status) << c.name;
        EXPECT_EQ(preview.inputKeys(), c.caps) << c.name;
        // The argument says whether the field is listening. When it is not, a recorded press
        // changes the caption from `click to try` to `just now`.
        EXPECT_EQ(preview.caption(false), "just now") << c.name;
    }
}

TEST(KeyboardTestPreviewTest, PreviewsAnOrdinaryApplicationWithTheKillSwitchReleased)
{
    // Before the first press the caps already show Ctrl and C as an example, the same as a real
    // Control-C would give; the status and the caption tell the two apart.
    KeyboardTestPreview preview;
    EXPECT_EQ(preview.statusText(), "Waiting for shortcut");
    EXPECT_EQ(preview.inputKeys(), (std::vector<std::string>{"Ctrl", "C"}));
    EXPECT_EQ(preview.caption(false), "click to try");
    EXPECT_EQ(preview.caption(true), "listening");

    // In Full swap Control-C becomes Super-C even though a profile under our
    // own id would say otherwise: the test identifier has none.
    VantrelConfig config = configWith(true, KeyboardMode::swap);
    config.keyboard.appProfiles["com.caldremon.tervalin"] = {AppKeyboardPolicy::native, {}};
    preview.record(keyC, control, config);
    // The output is an optional, and the lines below dereference it: without a value the test has
    // to stop here.
    ASSERT_TRUE(preview.latestOutput.has_value());
    // The swap replaces the modifier and leaves the key alone: Control with code 8 goes in,
    // Command with code 8 comes out.
    EXPECT_EQ(preview.latestOutput->keyCode, keyC);
    EXPECT_EQ(preview.latestOutput->modifiers, vantrel::core::KeyboardModifiers::command());

    // A profile under the test identifier itself is honoured like any other.
    config.keyboard.appProfiles[std::string(keyboardTestIdentifier)] = {AppKeyboardPolicy::native, {}};
    // The same press recorded again in the same preview replaces the earlier result. Under the
    // native policy nothing is rewritten, so the output equals the input and is no longer Super-C.
    preview.record(keyC, control, config);
    EXPECT_EQ(preview.latestOutput, preview.latestInput);
}

} // namespace
} // namespace tervalin::input_settings
