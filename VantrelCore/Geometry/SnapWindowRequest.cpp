// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/SnapWindowRequest.h"

namespace vantrel::core {

// Carries a snap hot key request to and from a JSON object. Encoding writes both members even at
// their defaults, and decoding reads both without testing for a missing one.
SnapWindowRequest decodeSnapWindowRequest(const platform::json::Reader& reader)
{
    reader.object();
    return {decodeCase<SnapTilingDirection>(reader.member("direction")),
            reader.member("moveAcrossDisplay").boolean()};
}

platform::json::Value encode(const SnapWindowRequest& request)
{
    return platform::json::Object{
        {"direction", encodeCase(request.direction)},
        {"moveAcrossDisplay", request.moveAcrossDisplay},
    };
}

} // namespace vantrel::core
