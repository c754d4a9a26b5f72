// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayQuickToggles.h"

#include "Tervalin/App/VantrelSettingsModel.h"

namespace tervalin::app {

using vantrel::core::TrayTileID;

// Gives the quick-toggle tiles their texts, their settings panes and their actions.
// performTrayTile() handles dark mode and screenshot itself and sends the others through
// trayTilePane() to the desktop's settings panes. An empty result means there is nothing to tell
// the user; a text is a message to show.
TrayTileInfo trayTileInfo(TrayTileID tile)
{
    switch (tile) {
    case TrayTileID::darkMode: return {"Dark mode", "circle.lefthalf.filled", "Toggle appearance"};
    case TrayTileID::display: return {"Display", "display", "Open display controls"};
    case TrayTileID::screenshot: return {"Screenshot", "camera.viewfinder", "Capture a region"};
    case TrayTileID::bluetooth: return {"Bluetooth", "wave.3.right.circle", "Open Bluetooth settings"};
    case TrayTileID::focus: return {"Do Not Disturb", "moon.zzz", "Open Do Not Disturb settings"};
    // Not offered in the settings, so it has no subtitle there.
    case TrayTileID::sound: return {"Sound", "speaker.wave.2", ""};
    }
    return {};
}

std::optional<platform::SettingsPane> trayTilePane(TrayTileID tile)
{
    // Without a default case, a compiler that warns about unhandled enumerators points out a new
    // tile here; the return after the switch covers values outside the enumeration.
    switch (tile) {
    case TrayTileID::display: return platform::SettingsPane::display;
    case TrayTileID::bluetooth: return platform::SettingsPane::bluetooth;
    case TrayTileID::focus: return platform::SettingsPane::focus;
    case TrayTileID::sound: return platform::SettingsPane::sound;
    case TrayTileID::darkMode:
    case TrayTileID::screenshot: return std::nullopt;
    }
    return std::nullopt;
}

bool trayTileIsActive(TrayTileID tile, bool darkAppearance) { return tile == TrayTileID::darkMode && darkAppearance; }

std::optional<std::string> performTrayTile(TrayTileID tile, VantrelSettingsModel& model, platform::SettingsPanes* panes,
                                           const std::function<void()>& onScreenshot)
{
    if (tile == TrayTileID::darkMode) {
        model.toggleDarkMode();
        return std::nullopt;
    }
    if (tile == TrayTileID::screenshot) {
        // Without a callback the tile does nothing and reports nothing.
        if (onScreenshot)
            onScreenshot();
        return std::nullopt;
    }
    const auto pane = trayTilePane(tile);
    if (!pane)
        return std::nullopt;
    // Null `panes` gives a message built from the tile's title, such as "Bluetooth settings are
    // not available on this desktop."
    if (!panes)
        return std::string(trayTileInfo(tile).title) + " settings are not available on this desktop.";
    const platform::DesktopOpenResult result = panes->openPane(*pane);
    if (result.opened)
        return std::nullopt;
    // The pane did not open, so the reason given by the desktop is passed on as it is.
    return result.failure;
}

} // namespace tervalin::app
