// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/SnapZone.h"

namespace vantrel::core {

// Carries a snap zone to and from a JSON object; both functions must keep the same two member
// names and the same region coding.
SnapZone decodeSnapZone(const platform::json::Reader& reader)
{
    reader.object();
    return {reader.member("screenID").string(), decodeCase<SnapRegion>(reader.member("region"))};
}

platform::json::Value encode(const SnapZone& zone)
{
    return platform::json::Object{
        {"screenID", zone.screenID},
        {"region", encodeCase(zone.region)},
    };
}

} // namespace vantrel::core
