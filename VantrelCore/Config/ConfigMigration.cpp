// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ConfigMigration.h"

#include <algorithm>

namespace vantrel::core {

namespace {

// Upgrades a decoded record to the current schema. The tests use the version the record arrived
// with, so version 3 gets the hot key, tile and version steps but keeps its searchFiles.
void removeRepeatedTiles(std::vector<TrayTileID>& tiles)
{
    std::vector<TrayTileID> unique;
    for (auto tile : tiles) {
        if (std::find(unique.begin(), unique.end(), tile) == unique.end())
            unique.push_back(tile);
    }
    tiles = std::move(unique);
}

} // namespace

void migrateConfigSchema(VantrelConfig& config)
{
    const std::int64_t version = config.schemaVersion;
    if (version < 2)
        config.launcher.searchFiles = true;
    if (version <= 4)
        config.screenshot.hotKey = KeyboardHotKey::defaultScreenshot();
    // The Bluetooth tile is no longer offered; its place goes to the screenshot tile.
    if (version <= 5) {
        std::replace(config.tray.quickToggles.begin(), config.tray.quickToggles.end(), TrayTileID::bluetooth,
                     TrayTileID::screenshot);
        // The replacement can create a repeat: bluetooth, screenshot turns into screenshot twice,
        // and the first one is kept in its place.
        removeRepeatedTiles(config.tray.quickToggles);
    }
    if (version <= 6)
        config.schemaVersion = vantrelCurrentSchemaVersion;
}

} // namespace vantrel::core
