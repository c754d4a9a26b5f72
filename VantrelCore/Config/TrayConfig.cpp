// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/TrayConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Filters the full case list instead of naming the tiles, so a tile added to CaseNames is offered
// without a change here.
std::vector<TrayTileID> selectableTrayTiles()
{
    std::vector<TrayTileID> tiles;
    for (auto tile : allCases<TrayTileID>()) {
        if (tile != TrayTileID::sound)
            tiles.push_back(tile);
    }
    return tiles;
}

TrayOSDConfig decodeTrayOSDConfig(const Reader& reader)
{
    reader.object();
    // The values are matched to fields by position, so their order must follow the declaration
    // order in TrayOSDConfig: enabled, position, style.
    return {
        reader.member("enabled").boolean(),
        decodeCase<TrayOSDPosition>(reader.member("position")),
        decodeCase<TrayOSDStyle>(reader.member("style")),
    };
}

TrayConfig decodeTrayConfig(const Reader& reader)
{
    reader.object();
    TrayConfig config;
    config.clockFlyout = reader.member("clockFlyout").boolean();
    // Any named tile is accepted here, including `sound`, which selectableTrayTiles leaves out. A
    // file that lists it keeps it.
    config.quickToggles = decodeList(reader.member("quickToggles"), decodeCase<TrayTileID>);
    config.osd = decodeTrayOSDConfig(reader.member("osd"));
    config.hideRedundantSystemItems = reader.member("hideRedundantSystemItems").boolean();
    return config;
}

Value encode(const TrayOSDConfig& config)
{
    return Object{
        {"enabled", config.enabled},
        {"position", encodeCase(config.position)},
        {"style", encodeCase(config.style)},
    };
}

Value encode(const TrayConfig& config)
{
    Object object;
    object.emplace("clockFlyout", config.clockFlyout);
    object.emplace("quickToggles", encodeList(config.quickToggles, encodeCase<TrayTileID>));
    // Picks the TrayOSDConfig overload, which nests the display settings as an object of their
    // own, as decodeTrayConfig expects.
    object.emplace("osd", encode(config.osd));
    object.emplace("hideRedundantSystemItems", config.hideRedundantSystemItems);
    return object;
}

} // namespace vantrel::core
