// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/SettingsPanes.h"
#include "VantrelCore/Config/TrayConfig.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

class VantrelSettingsModel;

// How a quick-toggle tile looks in the flyout and in the Tray settings.
struct TrayTileInfo {
    std::string_view title;
    std::string_view symbolName;
    // The line under the title in the Tray settings' tile grid.
    std::string_view settingsSubtitle;
};

TrayTileInfo trayTileInfo(vantrel::core::TrayTileID tile);

// The desktop settings pane a tile opens; none for dark mode and
// screenshot, which act themselves.
std::optional<platform::SettingsPane> trayTilePane(vantrel::core::TrayTileID tile);

// Only the dark-mode tile is ever lit, and only while the application looks
// dark.
bool trayTileIsActive(vantrel::core::TrayTileID tile, bool darkAppearance);

// What a tile does: dark mode flips the desktop's appearance in the
// background, screenshot runs `onScreenshot` when there is one, the others
// open their settings pane. Returns the text to show when the pane is not
// available on this desktop.
std::optional<std::string> performTrayTile(vantrel::core::TrayTileID tile, VantrelSettingsModel& model,
                                           platform::SettingsPanes* panes, const std::function<void()>& onScreenshot);

} // namespace tervalin::app
