// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/RGBAColor.h"

#include <algorithm>
#include <cmath>

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Reads and writes a colour as four numeric members and, as a separate step that decoding does not
// run, limits its components to their range.
RGBAColor decodeRGBAColor(const Reader& reader)
{
    reader.object();
    return {
        reader.member("red").number(),
        reader.member("green").number(),
        reader.member("blue").number(),
        reader.member("opacity").number(),
    };
}

Value encode(const RGBAColor& color)
{
    return Object{
        {"red", color.red},
        {"green", color.green},
        {"blue", color.blue},
        {"opacity", color.opacity},
    };
}

RGBAColor normalizedColor(const RGBAColor& color)
{
    auto component = [](double value, double nonFinite) {
        // The finite test must come first, because std::clamp would pass NaN through and turn
        // infinity into a bound. A value of 1.5 becomes 1.0 and -0.2 becomes 0.0.
        return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : nonFinite;
    };
    return {
        component(color.red, 0.0),
        component(color.green, 0.0),
        component(color.blue, 0.0),
        component(color.opacity, 1.0),
    };
}

} // namespace vantrel::core
