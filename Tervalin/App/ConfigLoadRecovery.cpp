// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/ConfigLoadRecovery.h"

#include "VantrelCore/Input/PointerDeviceLists.h"
#include "VantrelCore/Store/ConfigStoreError.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include <algorithm>

namespace tervalin::app {

using vantrel::core::ConfigStoreError;
using vantrel::core::FileConfigStore;
using vantrel::core::TrayTileID;
using vantrel::core::VantrelConfig;

namespace {

// Turns whatever the store does at start into a usable configuration, a message and a decision on
// saving. A plain load comes first; only a corrupt file leads to recovery, which sets a copy aside
// before it reads the last good settings. Saving stays allowed once that copy exists, even if the
// defaults have to be used, and is off after any other failure. The loaded configuration is tidied
// in a separate step that touches no file.
ConfigLoadResult recoverDamaged(vantrel::core::ConfigStore& store)
{
    auto* fileStore = dynamic_cast<FileConfigStore*>(&store);
    std::filesystem::path copy;
    try {
        // A store that keeps no file cannot make a copy; throwing here gives it the same result as
        // a failed copy.
        if (fileStore == nullptr)
            throw ConfigStoreError::corruptConfig();
        copy = fileStore->recoverCorruptConfig();
    } catch (const std::exception&) {
        return {VantrelConfig::defaults(), std::string(configUnrecoverableText), false};
    }
    const std::string copyName = copy.filename().string();
    try {
        return {fileStore->loadLastGood(),
                "Settings were damaged. Recovered the last saved settings; original preserved in " + copyName + ".",
                true};
    } catch (const std::exception&) {
        // Saying the last saved settings were recovered would be untrue: the
        // defaults are what the user now sees.
        return {VantrelConfig::defaults(),
                "Settings were damaged. The default settings are in use; original preserved in " + copyName + ".",
                true};
    }
}

} // namespace

ConfigLoadResult loadConfigRecovering(vantrel::core::ConfigStore& store)
{
    try {
        return {store.load(), std::nullopt, true};
    } catch (const ConfigStoreError& error) {
        // Errors of another kind leave the try block and reach the final return, with saving off.
        if (error.kind() == ConfigStoreError::Kind::corruptConfig)
            return recoverDamaged(store);
    } catch (const std::exception&) {
    }
    return {VantrelConfig::defaults(), std::string(configUnavailableText), false};
}

VantrelConfig normalizedAfterLoad(const VantrelConfig& loaded)
{
    VantrelConfig config = loaded.normalized();
    config.pointer = vantrel::core::pointerConfigMergingKnownDevices({}, config.pointer);
    auto& tiles = config.tray.quickToggles;
    // Without a sound tile the list stays exactly as it is, repeats included.
    if (std::find(tiles.begin(), tiles.end(), TrayTileID::sound) != tiles.end()) {
        std::vector<TrayTileID> kept;
        for (TrayTileID tile : tiles) {
            // Replaced before the duplicate check, so sound followed by screenshot becomes one
            // screenshot tile in the first one's position.
            if (tile == TrayTileID::sound)
                tile = TrayTileID::screenshot;
            if (std::find(kept.begin(), kept.end(), tile) == kept.end())
                kept.push_back(tile);
        }
        tiles = std::move(kept);
    }
    return config;
}

} // namespace tervalin::app
