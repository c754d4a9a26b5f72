// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyboardTestPreview.h"

#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Input/KeyboardChordKeys.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardRemap.h"

namespace tervalin::input_settings {

using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardEventPhase;
using vantrel::core::KeyboardEventSnapshot;
using vantrel::core::KeyboardModifiers;

// Turns one key press into what the "Try it" card shows. record() builds a key-down snapshot,
// resolves the configuration under keyboardTestIdentifier and stores the press beside what
// remapKeyboard() makes of it, so each press replaces the one before. The text methods work from
// these two stored values alone and never consult the configuration again. caughtChordTitle()
// looks at the input only, which lets statusText() name a chord whatever the remapper did with it.
void KeyboardTestPreview::record(std::uint16_t keyCode, std::uint64_t modifierFlags,
                                 const vantrel::core::VantrelConfig& config)
{
    const KeyboardEventSnapshot input{KeyboardEventPhase::keyDown, keyCode,
                                      vantrel::core::KeyboardEventFlags::toModifiers(modifierFlags)};
    const auto effective =
        vantrel::core::EffectiveConfig::fromConfig(config, false, std::string(keyboardTestIdentifier));
    latestInput = input;
    latestOutput = vantrel::core::remapKeyboard(input, effective);
}

std::optional<std::string> caughtChordTitle(const KeyboardEventSnapshot& snapshot)
{
    if (!snapshot.modifiers.contains(KeyboardModifiers::control()))
        return std::nullopt;
    const std::string key = vantrel::core::displayKey(snapshot.keyCode);
    for (const auto& chordCase : vantrel::core::CaseNames<KeyboardChordID>::cases) {
        const std::vector<std::string> source = vantrel::core::sourceKeys(chordCase.value);
        // The empty test must come first, since back() on an empty vector is undefined. Only the
        // last source key is compared, so for a chord whose keys end in "C", Control+Shift+C
        // matches as well as Control+C, and the first matching case wins.
        if (!source.empty() && source.back() == key)
            return vantrel::core::actionTitle(chordCase.value);
    }
    return std::nullopt;
}

std::string KeyboardTestPreview::statusText() const
{
    if (!latestInput)
        return "Waiting for shortcut";
    // Asked before the outputs are compared, so a chord's title wins over "Caught remap", even
    // when the remapper changed the press.
    if (const auto title = caughtChordTitle(*latestInput))
        return "Caught \"" + *title + "\"";
    if (latestOutput && *latestOutput != *latestInput)
        return "Caught remap";
    return "Passed through";
}

std::vector<std::string> KeyboardTestPreview::inputKeys() const
{
    if (!latestInput)
        return {"Ctrl", "C"};
    std::vector<std::string> keys = vantrel::core::displayKeys(latestInput->modifiers);
    keys.push_back(vantrel::core::displayKey(latestInput->keyCode));
    return keys;
}

std::string_view KeyboardTestPreview::caption(bool focused) const
{
    // A stored output outranks focus, so "listening" can show only before the first result.
    if (latestOutput)
        return "just now";
    return focused ? "listening" : "click to try";
}

} // namespace tervalin::input_settings
