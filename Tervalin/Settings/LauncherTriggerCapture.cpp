// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/LauncherTriggerCapture.h"

#include "VantrelCore/Input/KeyDisplayText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tervalin::settings {

using vantrel::core::KeyboardModifiers;
using vantrel::core::LauncherTriggerMode;

// Turns key events into a launcher trigger while the sheet is open. from() seeds the capture from
// the configuration, keyDown() and modifiersChanged() each overwrite their own candidate and
// switch `mode`, and displayKeys() and saveInto() read the candidate that `mode` selects. The
// latest recorded event wins: pressing Command and then a key records Command alone first, then
// the chord.
LauncherTriggerCapture LauncherTriggerCapture::from(const vantrel::core::LauncherConfig& launcher)
{
    return {launcher.triggerMode, launcher.triggerModifier, launcher.triggerHotKey, {}};
}

void LauncherTriggerCapture::keyDown(std::uint16_t keyCode, KeyboardModifiers modifiers)
{
    if (modifiers.isEmpty())
        return;
    mode = LauncherTriggerMode::hotKey;
    hotKey = {keyCode, modifiers};
}

void LauncherTriggerCapture::modifiersChanged(KeyboardModifiers now)
{
    // `held` must be updated before the early returns, because the next event is judged by it. For
    // Control, Control+Shift, Shift, none, only the first event finds nothing held before, so
    // Control stays recorded.
    const KeyboardModifiers before = std::exchange(held, now);
    if (!before.isEmpty())
        return;
    constexpr std::array<KeyboardModifiers, 5> lone{KeyboardModifiers::command(), KeyboardModifiers::control(),
                                                    KeyboardModifiers::option(), KeyboardModifiers::shift(),
                                                    KeyboardModifiers::function()};
    // The whole set must equal one entry, so two modifiers arriving in a single event record
    // nothing, and neither does an empty set.
    if (std::find(lone.begin(), lone.end(), now) == lone.end())
        return;
    mode = LauncherTriggerMode::modifierOnly;
    modifier = now;
}

void LauncherTriggerCapture::useCommand()
{
    mode = LauncherTriggerMode::modifierOnly;
    modifier = KeyboardModifiers::command();
}

std::vector<std::string> LauncherTriggerCapture::displayKeys() const
{
    return mode == LauncherTriggerMode::hotKey ? vantrel::core::displayKeys(hotKey)
                                               : vantrel::core::displayKeys(modifier);
}

void LauncherTriggerCapture::saveInto(vantrel::core::LauncherConfig& launcher) const
{
    launcher.triggerMode = mode;
    // The field of the other mode keeps what the configuration already held, even if the sheet
    // recorded something for it.
    if (mode == LauncherTriggerMode::hotKey)
        launcher.triggerHotKey = hotKey;
    else
        launcher.triggerModifier = modifier;
}

} // namespace tervalin::settings
