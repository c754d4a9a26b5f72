// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/RGBAColor.h"
#include "VantrelCore/Config/TaskbarConfig.h"

#include <optional>

namespace tervalin::app {

// The strip's fixed measures and the few rules of its layout that do not
// depend on the toolkit.
struct TaskbarStripMetrics {
    static constexpr double bottomHeight = 52;
    static constexpr double sideWidth = 72;
    static constexpr double cellWidth = 46;
    static constexpr double cellHeight = 42;
    static constexpr double itemSpacing = 6;
    static constexpr double itemRowPadding = 2;
    static constexpr double groupSpacing = 8;
    // The bottom strip's item area until its row was first measured, and
    // the widest it gets before it scrolls.
    static constexpr double initialAppsWidth = 240;
    static constexpr double maximumAppsWidth = 720;
    static constexpr double sideItemColumnWidth = 52;
    static constexpr double clockTrailingPadding = 18;

    // The stored width of the item row after a measurement: a measured 0,
    // or one within 0.5 pt of the stored width, leaves it, so measuring
    // never feeds back into repeated layouts.
    static double acceptedAppsWidth(double stored, double measured)
    {
        if (measured > 0 && (measured - stored > 0.5 || stored - measured > 0.5))
            return measured;
        return stored;
    }
    static double appsAreaWidth(double stored) { return stored < maximumAppsWidth ? stored : maximumAppsWidth; }
    // The natural width of a row of `cells` cells.
    static double rowWidth(int cells)
    {
        if (cells <= 0)
            return 2 * itemRowPadding;
        return cells * cellWidth + (cells - 1) * itemSpacing + 2 * itemRowPadding;
    }
};

// The tint over the strip's translucent material: none (glass), one colour
// at its own opacity times the strength, or a left-to-right gradient of
// the two colours, each at its own opacity, with the whole layer at the
// strength.
struct TaskbarTintLayer {
    enum class Kind { none, color, gradient };

    Kind kind = Kind::none;
    vantrel::core::RGBAColor leading{};
    vantrel::core::RGBAColor trailing{};
    double layerOpacity = 1;

    static TaskbarTintLayer of(const vantrel::core::TaskbarConfig& config);

    bool operator==(const TaskbarTintLayer&) const = default;
};

} // namespace tervalin::app
