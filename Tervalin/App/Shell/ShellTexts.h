#pragma once

#include "Platform/UI/AlertPresenter.h"

#include <ctime>
#include <optional>
#include <string>

namespace tervalin::app {

// The tray clock's title for a local time: the abbreviated weekday, the
// hour and the minute with an AM/PM marker ("Sat 5:32 PM").
std::string trayClockTitle(const std::tm& local);

// The tray popover's height on a screen whose free area is `visibleHeight`
// high (the main screen's when the item's own is not known): 86 less,
// within 520 to 760; 634 without any screen.
double trayPopoverHeight(std::optional<double> itemScreenVisibleHeight, std::optional<double> mainScreenVisibleHeight);

// The alert of the main menu's "Keyboard Shortcuts…".
platform::Alert keyboardShortcutsAlert();

// "Screenshot History (3)…", or "Screenshot History…" with none.
std::string screenshotHistoryTitle(int entryCount);

} // namespace tervalin::app
