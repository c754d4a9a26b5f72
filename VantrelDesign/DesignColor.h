// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/VantrelDesignToken.h"

namespace vantrel::design {

// The colours whose value depends on the appearance: text and fill styles
// in falling emphasis, the regular material that cards lie on, and the
// system's secondary colour.
enum class SemanticStyle { primary, secondary, tertiary, quaternary, regularMaterial, systemSecondary };

// A colour as the controls ask for it: a fixed token colour, or a semantic
// style, either of them at an extra opacity. Resolved against an
// appearance only when painted.
struct DesignColor {
    enum class Kind { fixed, semantic };

    Kind kind = Kind::fixed;
    SRGBColor color{};
    SemanticStyle style = SemanticStyle::primary;
    double opacity = 1;

    static constexpr DesignColor fixedColor(SRGBColor color, double opacity = 1)
    {
        return {Kind::fixed, color, SemanticStyle::primary, opacity};
    }
    static constexpr DesignColor semantic(SemanticStyle style, double opacity = 1)
    {
        return {Kind::semantic, SRGBColor{}, style, opacity};
    }

    bool operator==(const DesignColor&) const = default;
};

} // namespace vantrel::design
