#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tervalin::window_agent {

// Where the switcher appears: on the display holding the middle of the
// first candidate that is in front (else of the selected one), as the
// window server places it; else on the display under the pointer; else on
// the main display, else the first; nothing without displays.
std::optional<platform::DisplayScreen> switcherScreen(const std::vector<vantrel::core::VantrelWindowRecord>& windows,
                                                      std::size_t selected, const WindowAgentBackends& backends);

// The free area the switcher is laid out in, in the screen's points (see
// vantrel::core::ScreenPoints): the screen's, or a common laptop screen's
// when there is none.
vantrel::core::Size switcherVisibleSize(const std::optional<platform::DisplayScreen>& screen);

// The frame of a panel of `panelSize` points, centred on the screen's free
// area, in the desktop's pixels (origin top left, y down); nothing without a
// screen (the panel then stays where it is).
std::optional<vantrel::core::Rect> switcherPanelFrame(const std::optional<platform::DisplayScreen>& screen,
                                                      vantrel::core::Size panelSize,
                                                      const platform::DisplayList& displays);

} // namespace tervalin::window_agent
