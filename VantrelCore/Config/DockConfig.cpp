// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/DockConfig.h"

namespace vantrel::core {

// Converts the Dock section to and from JSON; decoding fills the struct by position, so the reads
// must follow the declaration order of its members.
DockConfig decodeDockConfig(const platform::json::Reader& reader)
{
    reader.object();
    return {
        reader.member("clickToMinimize").boolean(),
        decodeCase<TaskbarClickBehavior>(reader.member("clickBehavior")),
    };
}

platform::json::Value encode(const DockConfig& config)
{
    return platform::json::Object{
        {"clickToMinimize", config.clickToMinimize},
        {"clickBehavior", encodeCase(config.clickBehavior)},
    };
}

} // namespace vantrel::core
