// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/TaskbarAppCommand.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::window_agent {

// The words the window agent looks for in applications' menus and what it
// makes of them; browsers are told apart by their bundle identifier.

// A menu title as it is compared: without "..." and "…", trimmed, lowercased.
std::string normalizedMenuTitle(std::string_view title);
// The raw title without "..." and "…", case and spacing kept.
std::string menuTitleWithoutEllipsis(std::string_view title);

// The top menus whose entries the taskbar offers (normalised).
inline constexpr std::array<std::string_view, 3> scannedTopMenus{"file", "go", "window"};
// The entries offered (normalised).
inline constexpr std::array<std::string_view, 17> offeredMenuEntries{
    "new window", "new finder window", "new private window", "new incognito window", "new smart folder", "find",
    "go to folder", "connect to server", "show all", "bring all to front", "downloads", "documents", "desktop", "home",
    "applications", "utilities", "recents"};

bool isScannedTopMenu(std::string_view normalizedTitle);
bool isOfferedMenuEntry(std::string_view normalizedTitle);
// "new window" and "new finder window" open a window, the private ones a
// private window, "show all" and "bring all to front" show every window;
// every other title is pressed as a menu item.
vantrel::core::TaskbarAppCommand appCommand(std::string_view normalizedTitle);

std::vector<std::string> newWindowMenuTitles();
// Chromium-family browsers name it "New Incognito Window" first.
std::vector<std::string> privateWindowMenuTitles(const std::optional<std::string>& bundleID);
// The command-line arguments that open a private window at launch; none for
// browsers that have none.
std::vector<std::string> privateWindowLaunchArguments(const std::optional<std::string>& bundleID);

// A key chord an application's own menu would answer to.
struct KeyChord {
    std::uint16_t keyCode = 0;
    bool shift = false;

    bool operator==(const KeyChord&) const = default;
};
inline constexpr std::uint16_t keyCodeN = 45;
inline constexpr std::uint16_t keyCodeP = 35;
inline constexpr KeyChord newWindowChord{keyCodeN, false};
// Firefox takes Shift-P, every other browser Shift-N.
KeyChord privateWindowChord(const std::optional<std::string>& bundleID);

} // namespace tervalin::window_agent
