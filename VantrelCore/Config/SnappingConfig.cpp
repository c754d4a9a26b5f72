// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/SnappingConfig.h"

namespace vantrel::core {

// Reads and writes the snapping section, with both directions spelling the same eight keys. The
// decoder has no fallback of its own, so a key renamed on one side only would break loading of
// what encode writes. The gap is passed on as read, without a look at snappingGapBounds.
SnappingConfig decodeSnappingConfig(const platform::json::Reader& reader)
{
    reader.object();
    SnappingConfig config;
    config.edgeSnap = reader.member("edgeSnap").boolean();
    config.cornerSnap = reader.member("cornerSnap").boolean();
    config.dragTopMaximize = reader.member("dragTopMaximize").boolean();
    config.snapAssist = reader.member("snapAssist").boolean();
    config.snapLayouts = reader.member("snapLayouts").boolean();
    // The braces build the modifier set from its raw integer, the same number encode takes from
    // rawValue.
    config.tilingModifiers = {reader.member("tilingModifiers").integer()};
    config.gap = reader.member("gap").integer();
    config.crossDisplayMove = reader.member("crossDisplayMove").boolean();
    return config;
}

platform::json::Value encode(const SnappingConfig& config)
{
    return platform::json::Object{
        {"edgeSnap", config.edgeSnap},
        {"cornerSnap", config.cornerSnap},
        {"dragTopMaximize", config.dragTopMaximize},
        {"snapAssist", config.snapAssist},
        {"snapLayouts", config.snapLayouts},
        {"tilingModifiers", config.tilingModifiers.rawValue},
        {"gap", config.gap},
        {"crossDisplayMove", config.crossDisplayMove},
    };
}

} // namespace vantrel::core
