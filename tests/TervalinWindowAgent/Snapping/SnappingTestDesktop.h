// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Geometry/Rect.h"

#include <gtest/gtest.h>


namespace tervalin::window_agent::testing {

// Two displays side by side: the primary one, 1440 by 900 points, with a
// 25-point menu bar along its top (and, with the default configuration, the
// taskbar strip along its bottom), and on its right a second one, 1200 by
// 800, all of it usable. An editor in front with one freely resizable
// window. Frames are in screen space (origin bottom left, y up).
struct SnappingDesktop : ControllerWorld {
    platform::SimDesktop& desktop = world.desktop;
    pid_t editor = 0;
    platform::SimDesktopWindow window{0, desktop.accessibility().applicationElement(0)};

    explicit SnappingDesktop(platform::SimWindowSpec spec = {.title = "notes"})
    {
        desktop.displays().setScreens({{1, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1},
                                       {2, {1440, 0, 1200, 800}, {1440, 0, 1200, 800}, 1}});
        editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
        window = desktop.openWindow(editor, spec);
        desktop.activate(editor);
    }

    // The user puts the window there.
    void place(const vantrel::core::Rect& frame) { desktop.moveWindow(window.number, toAccessibility(frame)); }
    vantrel::core::Rect frame() const { return frameOf(window.number); }

    vantrel::core::Rect frameOf(std::uint32_t number) const
    {
        const auto state = desktop.window(number);
        if (!state)
            return {};
        const auto& f = state->frame;
        return converter().cocoaFrame({f.origin.x, f.origin.y, f.size.width, f.size.height});
    }

    platform::AccessibilityFrame toAccessibility(const vantrel::core::Rect& frame) const
    {
        const auto ax = converter().axFrame(frame);
        return {{ax.minX(), ax.minY()}, {ax.width(), ax.height()}};
    }

    static vantrel::core::DisplayCoordinateConverter converter() { return {900}; }
};

} // namespace tervalin::window_agent::testing
