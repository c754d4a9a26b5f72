// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/KeyboardModifiers.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstdint>

namespace vantrel::core {

struct KeyboardEventSnapshot;

// A stored hot key: a virtual key code and the modifiers that must be held.
// Decodes strictly: both keys are required; a code an earlier version
// stored reads as the key it was recorded on (keyCodeOfStoredCode).
struct KeyboardHotKey {
    std::uint16_t keyCode = 0;
    KeyboardModifiers modifiers;

    // Escape with control+option+command.
    static constexpr KeyboardHotKey defaultKillSwitch() { return {53, {14}}; }
    // S with shift+command.
    static constexpr KeyboardHotKey defaultScreenshot() { return {1, {9}}; }
    // V with command.
    static constexpr KeyboardHotKey defaultClipboard() { return {9, {8}}; }
    // Escape with control+shift: the task manager's, which the application
    // holds whenever it runs.
    static constexpr KeyboardHotKey taskManager() { return {53, {3}}; }

    // The event is this hot key: the same key code and exactly the same
    // modifiers, every bit. Whether it is a key-down or a key-up does not
    // matter.
    bool matches(const KeyboardEventSnapshot& snapshot) const;

    bool operator==(const KeyboardHotKey&) const = default;
};

KeyboardHotKey decodeKeyboardHotKey(const platform::json::Reader& reader);
platform::json::Value encode(const KeyboardHotKey& hotKey);

// Findings of the kill-switch check.
enum class KeyboardHotKeyValidationIssue { needsTwoSafetyModifiers, conflictsWithWindowsShortcut };

template <>
struct CaseNames<KeyboardHotKeyValidationIssue> {
    static constexpr std::array<EnumCase<KeyboardHotKeyValidationIssue>, 2> cases{{
        {KeyboardHotKeyValidationIssue::needsTwoSafetyModifiers, "needsTwoSafetyModifiers"},
        {KeyboardHotKeyValidationIssue::conflictsWithWindowsShortcut, "conflictsWithWindowsShortcut"},
    }};
};

} // namespace vantrel::core
