// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantrel::design {

// A colour in the sRGB space, components 0...1, kept exactly as written.
struct SRGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    bool operator==(const SRGBColor&) const = default;
};

enum class FontWeight { regular, medium, semibold };

// The system font at a size in device-independent pixels (points on a
// screen of scale 1) and a weight.
struct FontToken {
    double size = 13;
    FontWeight weight = FontWeight::regular;

    bool operator==(const FontToken&) const = default;
};

// The system's visual constants, in one place so that a change of brand
// colour or type scale is made once. Lengths are device-independent pixels.
struct VantrelDesignToken {
    struct Spacing {
        static constexpr double xSmall = 4;
        static constexpr double small = 8;
        static constexpr double medium = 12;
        static constexpr double large = 20;
        static constexpr double xLarge = 28;
    };

    struct Radius {
        static constexpr double control = 8;
        static constexpr double card = 12;
    };

    struct Color {
        static constexpr SRGBColor brandAccent{0.23, 0.44, 0.97};
        static constexpr SRGBColor success{0.18, 0.75, 0.42};
        static constexpr SRGBColor warning{0.96, 0.65, 0.14};
        static constexpr SRGBColor danger{0.90, 0.28, 0.30};
    };

    struct Font {
        static constexpr FontToken largeTitle{28, FontWeight::semibold};
        static constexpr FontToken title{20, FontWeight::semibold};
        static constexpr FontToken headline{15, FontWeight::semibold};
        static constexpr FontToken body{13, FontWeight::regular};
        static constexpr FontToken caption{11, FontWeight::regular};
    };
};

} // namespace vantrel::design
