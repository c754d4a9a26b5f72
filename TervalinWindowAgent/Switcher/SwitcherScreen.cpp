#include "TervalinWindowAgent/Switcher/SwitcherScreen.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Inventory/ScreenSpace.h"

#include "Platform/Desktop/WindowServerList.h"
#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Geometry/ScreenPoints.h"

#include <algorithm>

namespace tervalin::window_agent {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::VantrelWindowRecord;

namespace {

// The window's bounds as the window server has them now.
std::optional<Rect> windowBounds(std::uint32_t windowID, const platform::WindowServerList& server)
{
    const auto bounds = windowServerBounds(server);
    const auto found = bounds.find(windowID);
    if (found == bounds.end())
        return std::nullopt;
    return found->second;
}

std::optional<platform::DisplayScreen> screenContaining(Point point, const WindowAgentBackends& backends)
{
    const DisplayLookup lookup(backends.displays, backends.pointer);
    for (const auto& screen : backends.displays.screens()) {
        if (lookup.displayBounds(screen).contains(point))
            return screen;
    }
    return std::nullopt;
}

} // namespace

std::optional<platform::DisplayScreen> switcherScreen(const std::vector<VantrelWindowRecord>& windows,
                                                      std::size_t selected, const WindowAgentBackends& backends)
{
    const auto front = std::find_if(windows.begin(), windows.end(),
                                    [](const VantrelWindowRecord& record) { return record.isFrontmost; });
    const VantrelWindowRecord* reference =
        front != windows.end() ? &*front : (selected < windows.size() ? &windows[selected] : nullptr);
    if (reference) {
        if (const auto bounds = windowBounds(reference->windowID, backends.windowServer)) {
            if (auto screen = screenContaining(bounds->center(), backends))
                return screen;
        }
    }
    if (const auto pointer = backends.pointer.location()) {
        if (auto screen = screenContaining({pointer->x, pointer->y}, backends))
            return screen;
    }
    if (auto main = backends.displays.mainScreen())
        return main;
    const auto screens = backends.displays.screens();
    return screens.empty() ? std::nullopt : std::optional(screens.front());
}

vantrel::core::Size switcherVisibleSize(const std::optional<platform::DisplayScreen>& screen)
{
    if (!screen)
        return {1280, 800};
    const double scale = vantrel::core::ScreenPoints(*screen).scale();
    return {screen->visibleFrame.width / scale, screen->visibleFrame.height / scale};
}

std::optional<Rect> switcherPanelFrame(const std::optional<platform::DisplayScreen>& screen,
                                       vantrel::core::Size panelSize, const platform::DisplayList& displays)
{
    if (!screen)
        return std::nullopt;
    const auto& visible = screen->visibleFrame;
    const auto converter = vantrel::core::DisplayCoordinateConverter::of(displays.space());
    const Rect free = converter.axFrame(Rect(visible.x, visible.y, visible.width, visible.height));
    const double scale = vantrel::core::ScreenPoints(*screen).scale();
    const double width = panelSize.width * scale;
    const double height = panelSize.height * scale;
    return Rect(free.midX() - width * 0.5, free.midY() - height * 0.5, width, height);
}

} // namespace tervalin::window_agent
