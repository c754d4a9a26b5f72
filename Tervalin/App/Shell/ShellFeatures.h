// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace tervalin::app {

// The features the status items and the tray reach that other parts of the
// application provide (the launcher, captures, the screenshot history, the
// task manager). Each is optional: one that is not there is left out of
// the tray flyout, its menu items are disabled, and a request for it is
// logged as unavailable.
struct ShellFeatures {
    std::function<void()> toggleLauncher;
    std::function<void()> captureRegion;
    std::function<void()> captureLastRegion;
    std::function<void()> captureWindow;
    std::function<void()> captureFullScreen;
    std::function<void()> captureScrolling;
    std::function<void()> startRecording;
    std::function<void()> startTimedCapture;
    std::function<void()> reopenLastScreenshot;
    std::function<void()> showScreenshotHistory;
    std::function<void()> showTaskManager;
    // A region was captured in this process.
    std::function<bool()> hasLastRegion;
    // A capture has produced an image.
    std::function<bool()> hasLastScreenshot;
    std::function<int()> screenshotHistoryCount;
};

} // namespace tervalin::app
