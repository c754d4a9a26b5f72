// SPDX-License-Identifier: GPL-3.0-or-later
// The tray settings panel's tile switches and the clipboard history's copy
// of its switch and shortcut.
#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include <algorithm>
#include <utility>

namespace tervalin::app {

using vantrel::core::KeyboardModifiers;
using vantrel::core::TrayTileID;
using vantrel::core::VantrelConfig;

namespace {

// The shortcut's modifier flags as the configuration stores modifiers; flags
// other than the four are dropped.
KeyboardModifiers configModifiers(std::uint64_t flags)
{
    // Pairs each shortcut flag with its stored modifier. A further modifier needs a row here, or
    // it is dropped without notice.
    constexpr std::pair<std::uint64_t, KeyboardModifiers> mapping[] = {
        {HotKeyCombo::commandFlag, KeyboardModifiers::command()},
        {HotKeyCombo::controlFlag, KeyboardModifiers::control()},
        {HotKeyCombo::optionFlag, KeyboardModifiers::option()},
        {HotKeyCombo::shiftFlag, KeyboardModifiers::shift()},
    };
    KeyboardModifiers modifiers;
    // Each flag is tested by itself, so command and shift together insert exactly those two.
    for (const auto& [flag, modifier] : mapping) {
        if (flags & flag)
            modifiers.insert(modifier);
    }
    return modifiers;
}

} // namespace

void VantrelSettingsModel::setTrayTile(TrayTileID tile, bool enabled)
{
    VantrelConfig changed = config.get();
    std::vector<TrayTileID>& tiles = changed.tray.quickToggles;
    if (enabled) {
        // A tile already in the list keeps its place, and nothing is written. A new one goes to
        // the end, so the list keeps the order of switching on.
        if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end())
            return;
        tiles.push_back(tile);
    } else {
        // Removes every occurrence, so the tile is gone even if the list held it twice.
        std::erase(tiles, tile);
    }
    updateConfig(std::move(changed));
}

void VantrelSettingsModel::applyClipboardSettings(bool enabled, const HotKeyCombo& hotKey)
{
    // The stored key code has 16 bits and higher bits are cut off: 0x10031 becomes 0x31.
    const vantrel::core::KeyboardHotKey wanted{static_cast<std::uint16_t>(hotKey.keyCode & 0xFFFF),
                                               configModifiers(hotKey.modifierFlags)};
    const vantrel::core::ClipboardConfig& current = config.get().clipboard;
    // Compared in stored form, after the conversion, so equal settings cause no configuration
    // update.
    if (current.enabled == enabled && current.hotKey == wanted)
        return;
    VantrelConfig changed = config.get();
    changed.clipboard.enabled = enabled;
    changed.clipboard.hotKey = wanted;
    updateConfig(std::move(changed));
}

// Copies one way, from the history's own stored settings into the configuration.
void VantrelSettingsModel::mirrorClipboardHistorySettings()
{
    const ClipboardHistorySettings stored = storedClipboardHistorySettings(backends_.defaults);
    applyClipboardSettings(stored.enabled, stored.hotKey);
}

} // namespace tervalin::app
