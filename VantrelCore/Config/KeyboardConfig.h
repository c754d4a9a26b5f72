// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/KeyboardHotKey.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <map>
#include <string>
#include <vector>

namespace vantrel::core {

// How editing chords are remapped.
enum class KeyboardMode { smart, swap, off };

// What one application gets: the global chords, no remapping, or its own
// chord rules.
enum class AppKeyboardPolicy { windows, native, custom };

// The remappable editing chords, one letter key each.
enum class KeyboardChordID { copy, paste, cut, undo, redo, selectAll, save, find, print, closeWindow, newTab, newWindow, open };

template <>
struct CaseNames<KeyboardMode> {
    static constexpr std::array<EnumCase<KeyboardMode>, 3> cases{{
        {KeyboardMode::smart, "smart"},
        {KeyboardMode::swap, "swap"},
        {KeyboardMode::off, "off"},
    }};
};

template <>
struct CaseNames<AppKeyboardPolicy> {
    static constexpr std::array<EnumCase<AppKeyboardPolicy>, 3> cases{{
        {AppKeyboardPolicy::windows, "windows"},
        {AppKeyboardPolicy::native, "native"},
        {AppKeyboardPolicy::custom, "custom"},
    }};
};

template <>
struct CaseNames<KeyboardChordID> {
    static constexpr std::array<EnumCase<KeyboardChordID>, 13> cases{{
        {KeyboardChordID::copy, "copy"},
        {KeyboardChordID::paste, "paste"},
        {KeyboardChordID::cut, "cut"},
        {KeyboardChordID::undo, "undo"},
        {KeyboardChordID::redo, "redo"},
        {KeyboardChordID::selectAll, "selectAll"},
        {KeyboardChordID::save, "save"},
        {KeyboardChordID::find, "find"},
        {KeyboardChordID::print, "print"},
        {KeyboardChordID::closeWindow, "closeWindow"},
        {KeyboardChordID::newTab, "newTab"},
        {KeyboardChordID::newWindow, "newWindow"},
        {KeyboardChordID::open, "open"},
    }};
};

// Strict: both keys required.
struct KeyboardChordRule {
    KeyboardChordID id = KeyboardChordID::copy;
    bool enabled = true;

    bool operator==(const KeyboardChordRule&) const = default;
};

// Strict: both keys required. The chord rules matter only under `custom`.
struct AppKeyboardProfile {
    AppKeyboardPolicy policy = AppKeyboardPolicy::windows;
    std::vector<KeyboardChordRule> chords;

    bool operator==(const AppKeyboardProfile&) const = default;
};

// The keyboard section ("keyboard"). Member initialisers are the defaults and
// also what a missing or null key falls back to; the inner records decode
// strictly.
struct KeyboardConfig {
    // Terminal emulators, code editors, virtual-machine consoles and remote
    // desktops, which need the Control key for themselves, by every name
    // they go by (BuiltInExclusions.cpp). A stored list keeps its own
    // entries and gains those of this list that it lacks (normalisation).
    static std::vector<std::string> builtInDefaultExclusions();
    // One enabled rule per chord, in chord order.
    static std::vector<KeyboardChordRule> defaultGlobalChords();

    KeyboardMode mode = KeyboardMode::smart;
    std::vector<KeyboardChordRule> globalChords = defaultGlobalChords();
    std::map<std::string, AppKeyboardProfile> appProfiles;
    std::vector<std::string> defaultExclusions = builtInDefaultExclusions();
    bool controlAltDeleteOpensActivityMonitor = true;
    KeyboardHotKey killSwitch = KeyboardHotKey::defaultKillSwitch();

    bool operator==(const KeyboardConfig&) const = default;
};

KeyboardChordRule decodeKeyboardChordRule(const platform::json::Reader& reader);
AppKeyboardProfile decodeAppKeyboardProfile(const platform::json::Reader& reader);
KeyboardConfig decodeKeyboardConfig(const platform::json::Reader& reader);

platform::json::Value encode(const KeyboardChordRule& rule);
platform::json::Value encode(const AppKeyboardProfile& profile);
platform::json::Value encode(const KeyboardConfig& config);

} // namespace vantrel::core
