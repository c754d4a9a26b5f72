// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tervalin::app {

// The names of the notifications posted within the application on its
// notification centre, in one place for every part that posts or hears
// them.

// A click on an empty part of the taskbar strip.
inline constexpr std::string_view taskbarBlankClickedNotification = "com.caldremon.tervalin.taskbarBlankClicked";
// The launcher was shown; the launcher's view listens for it.
inline constexpr std::string_view launcherShownNotification = "com.caldremon.tervalin.launcher.shown";
// Posted on the main thread as the application is about to end; whatever
// must reach the disk is written before it returns.
inline constexpr std::string_view applicationWillTerminateNotification = "applicationWillTerminate";
// Posted on the main thread each time the application becomes the active
// one (the user comes back to it).
inline constexpr std::string_view applicationDidBecomeActiveNotification = "applicationDidBecomeActive";

} // namespace tervalin::app
