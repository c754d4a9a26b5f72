// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Inventory/ApplicationIcons.h"
#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tervalin::window_agent {

struct InventoryReading;

// What the switcher needs of the desktop besides its windows, read with
// them on the Accessibility queue, so that showing the panel asks the
// display server nothing: the screen it appears on, the desktop space its
// frame is measured in, and the applications' icons.
struct SwitcherSurroundings {
    std::optional<platform::DisplayScreen> screen;
    platform::DesktopSpace space;
    ApplicationIcons icons;
};

// The card selected first: the only one, else the last going backwards,
// else the second.
std::size_t firstSwitcherSelection(std::size_t count, bool reverse);

// The switcher appears on the display holding the middle of the first
// candidate that is in front (else of the selected one), as the window
// server placed it when the windows were listed; else on the display under
// the pointer; else on the main display, else the first; on none without
// displays. Accessibility queue.
SwitcherSurroundings switcherSurroundings(const InventoryReading& reading, std::size_t selected,
                                          const WindowAgentBackends& backends);

// The free area the switcher is laid out in, in the screen's points (see
// vantrel::core::ScreenPoints): the screen's, or a common laptop screen's
// when there is none.
vantrel::core::Size switcherVisibleSize(const std::optional<platform::DisplayScreen>& screen);

// The frame of a panel of `panelSize` points, centred on the screen's free
// area, in the desktop's pixels (origin top left, y down); nothing without a
// screen (the panel then stays where it is).
std::optional<vantrel::core::Rect> switcherPanelFrame(const SwitcherSurroundings& surroundings,
                                                      vantrel::core::Size panelSize);

} // namespace tervalin::window_agent
