// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/AlertPresenter.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// The tray clock's title for a local time in the locale `localeName` (as
// setlocale takes it, "de_DE.UTF-8"; "C" or empty: the POSIX locale): the
// abbreviated weekday, the hour as the locale counts hours, with its AM/PM
// marker where it uses one, and the minute ("Sat 5:32 PM", "Sa. 17:32").
std::string trayClockTitle(const std::tm& local, const std::string& localeName);

// The user's locale for dates and times: LC_ALL, else LC_TIME, else LANG;
// empty when none is set.
std::string userTimeLocaleName();

// The tray popover's height on a screen whose free area is `visibleHeight`
// high (the main screen's when the item's own is not known): 86 less,
// within 520 to 760; 634 without any screen.
double trayPopoverHeight(std::optional<double> itemScreenVisibleHeight, std::optional<double> mainScreenVisibleHeight);

// The alert of the main menu's "Keyboard Shortcuts…".
platform::Alert keyboardShortcutsAlert();

// What the log says each time the desktop has no tray for the items, and
// the notice that tells the user once where their menu is instead.
inline constexpr std::string_view noTrayLogLine =
    "No system tray on this desktop: Tervalin's menu is in its settings window and behind a right click on the "
    "start button of its taskbar.";
platform::Alert noTrayNotice();

// The notice that offers to restart the application once an upgrade has
// replaced its program; its first button restarts it.
platform::Alert restartAfterUpgradeNotice();
// The notice in its place when the new program cannot be started: this copy
// keeps running, and the user starts Tervalin again once the update is
// whole.
platform::Alert restartImpossibleNotice(const std::string& reason);

// What "Hide tray icons" does, on its row in the Tray settings and in the
// hint its first use shows: the pointer over the tray brings the icons back
// (MenuBarHidingController). The hint's paragraphs mark bold with **.
inline constexpr std::string_view hideTrayIconsSubtitle =
    "Adds a divider that tucks Tervalin's other tray icons out of sight \u2014 like Windows' tray overflow. Hover "
    "over the tray to peek at them.";
inline constexpr std::string_view hideTrayIconsHintParagraphs[] = {
    "A thin **divider** just appeared in your tray. Tervalin's other icons are now tucked away.",
    "**Hover over the tray** any time to peek at the hidden icons \u2014 they slide back out of the way when you "
    "move off its panel.",
};

// "Screenshot History (3)…", or "Screenshot History…" with none.
std::string screenshotHistoryTitle(int entryCount);

} // namespace tervalin::app
