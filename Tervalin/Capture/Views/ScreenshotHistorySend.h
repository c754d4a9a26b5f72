// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Views/ScreenshotHistoryWindow.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class PhoneShare;
} // namespace platform

namespace tervalin::app {

class ScreenshotHistoryStore;

inline constexpr std::string_view noPhoneConnectedText = "No phone is connected through KDE Connect.";

// The history cell's send: the capture's file goes to the user's phone,
// straight to the one phone that can be reached, through a menu of their
// names when several can; with none, `tell` hears why nothing was sent.
// Only a file of a listed entry is ever handed over.
ScreenshotHistoryWindow::EntryAction sendHistoryEntryToPhone(ScreenshotHistoryStore& store, platform::PhoneShare& share,
                                                            std::function<void(const std::string&)> tell);

} // namespace tervalin::app
