// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/SwitcherScreen.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Geometry/ScreenPoints.h"

#include <algorithm>

namespace tervalin::window_agent {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::VantrelWindowRecord;

// An empty list gives 0 as well, so count - 1 is never taken from zero. With four windows, forward
// gives 1 and reverse gives 3.
std::size_t firstSwitcherSelection(std::size_t count, bool reverse)
{
    return count <= 1 ? 0 : (reverse ? count - 1 : 1);
}

SwitcherSurroundings switcherSurroundings(const InventoryReading& reading, std::size_t selected,
                                          const WindowAgentBackends& backends)
{
    SwitcherSurroundings surroundings{.screen = std::nullopt, .space = {},
                                      .icons = ApplicationIcons(reading.running)};
    // Each question to the displays is a trip to the display server: they
    // are read once.
    const auto screens = backends.displays.screens();
    surroundings.space = backends.displays.space();
    // Compares in desktop space, into which displayBounds() brings each screen. Where displays
    // overlap, the first in the list wins.
    const auto containing = [&](Point point) -> std::optional<platform::DisplayScreen> {
        for (const auto& screen : screens) {
            if (DisplayLookup::displayBounds(screen, surroundings.space).contains(point))
                return screen;
        }
        return std::nullopt;
    };

    const auto& windows = reading.windows;
    const auto front = std::find_if(windows.begin(), windows.end(),
                                    [](const VantrelWindowRecord& record) { return record.isFrontmost; });
    // A selected index past the end leaves no reference window, and the search goes straight to
    // the pointer.
    const VantrelWindowRecord* reference =
        front != windows.end() ? &*front : (selected < windows.size() ? &windows[selected] : nullptr);
    if (reference) {
        // A window without recorded bounds, or with its middle outside every display, leaves the
        // screen unset for the next choice.
        if (const auto bounds = reading.serverBounds.find(reference->windowID); bounds != reading.serverBounds.end())
            surroundings.screen = containing(bounds->second.center());
    }
    if (!surroundings.screen) {
        if (const auto pointer = backends.pointer.location())
            surroundings.screen = containing({pointer->x, pointer->y});
    }
    if (!surroundings.screen)
        surroundings.screen = backends.displays.mainScreen();
    if (!surroundings.screen && !screens.empty())
        surroundings.screen = screens.front();
    return surroundings;
}

vantrel::core::Size switcherVisibleSize(const std::optional<platform::DisplayScreen>& screen)
{
    if (!screen)
        return {1280, 800};
    // The visible frame is in pixels and the layout in points: 2560 by 1440 at scale 2 gives 1280
    // by 720.
    const double scale = vantrel::core::ScreenPoints(*screen).scale();
    return {screen->visibleFrame.width / scale, screen->visibleFrame.height / scale};
}

std::optional<Rect> switcherPanelFrame(const SwitcherSurroundings& surroundings, vantrel::core::Size panelSize)
{
    if (!surroundings.screen)
        return std::nullopt;
    const auto& visible = surroundings.screen->visibleFrame;
    const auto converter = vantrel::core::DisplayCoordinateConverter::of(surroundings.space);
    // Brought into the coordinates of the returned frame first, so that the middle taken below is
    // already in that space.
    const Rect free = converter.axFrame(Rect(visible.x, visible.y, visible.width, visible.height));
    const double scale = vantrel::core::ScreenPoints(*surroundings.screen).scale();
    const double width = panelSize.width * scale;
    const double height = panelSize.height * scale;
    // The panel is centred without being clamped: one larger than the free area sticks out equally
    // on opposite sides. For an area from 0 to 2560 at scale 2, a panel 600 points wide becomes
    // 1200 pixels and starts at 1280 - 600 = 680.
    return Rect(free.midX() - width * 0.5, free.midY() - height * 0.5, width, height);
}

} // namespace tervalin::window_agent
