// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// A colour with components nominally in 0...1. Decodes strictly: all four
// keys are required.
struct RGBAColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 1.0;

    static constexpr RGBAColor brandBlue() { return {0.23, 0.44, 0.97, 1.0}; }
    static constexpr RGBAColor brandPurple() { return {0.55, 0.4, 0.92, 1.0}; }

    bool operator==(const RGBAColor&) const = default;
};

RGBAColor decodeRGBAColor(const platform::json::Reader& reader);
platform::json::Value encode(const RGBAColor& color);

// Each component clamped to 0...1; a non-finite red, green or blue becomes 0,
// a non-finite opacity becomes 1.
RGBAColor normalizedColor(const RGBAColor& color);

} // namespace vantrel::core
