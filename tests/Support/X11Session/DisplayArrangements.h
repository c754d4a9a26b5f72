// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tervalin::testing {

// Monitors of different sizes with the primary one anywhere, and Qt scaled
// or not: what users run beside the one screen most tests use. The suites
// that check where our windows go and what captures hold run every one.
struct DisplayArrangement {
    const char* name;
    std::vector<X11Rect> monitors;
    std::size_t primary;
    // How many device pixels Qt draws a point in.
    int scale = 1;
    // Scaled through the X resources (Xft.dpi) rather than QT_SCALE_FACTOR.
    bool byResources = false;

    // The session's screen split into these monitors, with the resources
    // that scale it.
    X11SessionOptions sessionOptions() const
    {
        X11SessionOptions options = X11SessionOptions::arranged(monitors, primary);
        if (byResources)
            options.resources = "Xft.dpi:\t" + std::to_string(96 * scale) + "\n";
        return options;
    }
    // What a program of ours is started with on top of the session's.
    std::map<std::string, std::string> environment() const
    {
        if (byResources || scale == 1)
            return {};
        return {{"QT_SCALE_FACTOR", std::to_string(scale)}};
    }
};

// A 1920 × 1080 monitor at the origin, the primary 2560 × 1440 right of it.
inline const std::vector<X11Rect> shortThenPrimary{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
// The primary 2560 × 1440 at the origin, a shorter one right of it.
inline const std::vector<X11Rect> primaryThenShort{{0, 0, 2560, 1440}, {2560, 0, 1920, 1080}};
// No monitor at the origin: a wide one low on the left, the tall primary
// right of it, bottoms lined up.
inline const std::vector<X11Rect> wideThenTallPrimary{{0, 480, 2560, 1440}, {2560, 0, 1080, 1920}};

inline std::vector<DisplayArrangement> displayArrangements()
{
    return {
        {"ShortThenPrimary", shortThenPrimary, 1},
        {"PrimaryThenShort", primaryThenShort, 0},
        {"WideThenTallPrimary", wideThenTallPrimary, 1},
        {"ShortThenPrimaryScaled", shortThenPrimary, 1, 2},
        {"PrimaryThenShortScaled", primaryThenShort, 0, 2},
        {"WideThenTallPrimaryScaled", wideThenTallPrimary, 1, 2},
        {"ShortThenPrimaryScaledByXftDpi", shortThenPrimary, 1, 2, true},
    };
}

// For INSTANTIATE_TEST_SUITE_P: a case is named by its arrangement.
inline std::string arrangementName(const ::testing::TestParamInfo<DisplayArrangement>& caseInfo)
{
    return caseInfo.param.name;
}

inline bool contains(const X11Rect& outer, const X11Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

inline int bottomOf(const X11Rect& rect) { return rect.y + rect.height; }

} // namespace tervalin::testing
