// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/CaptureMode.h"
#include "Tervalin/Capture/ScreenshotHistoryEntry.h"

#include "Platform/Desktop/DisplayList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

class VantrelSettingsModel;

// A captured picture. Only the capture code looks inside; everyone else
// passes it on.
class CapturedImage {
public:
    virtual ~CapturedImage() = default;
};
using CaptureImage = std::shared_ptr<const CapturedImage>;

// Called once with the captured picture, or with none when the capture was
// cancelled or failed.
using CaptureCompletion = std::function<void(CaptureImage)>;
// Posts a vertical scroll of `deltaY` at the screen point (x, y), moving
// the pointer there (a delta of 0 only moves it); `posted` learns whether
// it was done, on the main queue, and may never be called when the
// application is going away.
using ScrollInjector =
    std::function<void(double x, double y, std::int32_t deltaY, std::function<void(bool)> posted)>;

// The screenshot controller: region, full-screen and last-region captures,
// and what happens to a picture afterwards. Main queue only.
class SnippingControlling {
public:
    virtual ~SnippingControlling() = default;

    // A capture is in progress.
    virtual bool isActive() const = 0;
    virtual void setActive(bool active) = 0;
    // Freezes the display under the pointer and lets the user select a
    // region; ignored while a capture is in progress.
    virtual void startRegionSnip() = 0;
    // Captures `screen` and shows it for cropping; a failure clears the
    // in-progress flag and asks for Screen Recording access.
    virtual void captureFullScreen(const platform::DisplayScreen& screen) = 0;
    virtual void captureLastRegion() = 0;
    // A region was captured since the application started, so the last
    // region can be captured again.
    virtual bool hasLastRegion() const = 0;
    // Records the picture in the history, copies or saves it as the
    // screenshot settings say, and shows it with the action bar.
    virtual void presentCapture(CaptureImage image) = 0;
    virtual void openEditor(CaptureImage image) = 0;
};

// Lets the user pick a window and captures it.
class WindowCaptureControlling {
public:
    virtual ~WindowCaptureControlling() = default;
    virtual void start(CaptureCompletion completion) = 0;
};

// Lets the user select a region, then scrolls it and stitches the pictures.
class ScrollingCaptureControlling {
public:
    virtual ~ScrollingCaptureControlling() = default;
    // When set, the controller scrolls through it instead of posting the
    // scroll events itself.
    virtual void setScrollInjector(ScrollInjector injector) = 0;
    virtual void start(CaptureCompletion completion) = 0;
};

// The "Capture & Record" window.
class TimedCaptureControlling {
public:
    virtual ~TimedCaptureControlling() = default;
    // Opens the window for `host` in `mode`, or brings it to the front.
    virtual void showConfigWindow(VantrelSettingsModel& host, CaptureMode mode) = 0;
};

// The capture code as the coordinator uses it: the makers of its
// controllers, the screen the pointer is on, and the screenshot history's
// pictures. Main queue only.
class CaptureFeature {
public:
    virtual ~CaptureFeature() = default;

    // The settings model is the screenshot controller's host; it is held
    // weakly.
    virtual std::shared_ptr<SnippingControlling> makeSnippingController(VantrelSettingsModel& host) = 0;
    virtual std::shared_ptr<WindowCaptureControlling> makeWindowCaptureController() = 0;
    virtual std::shared_ptr<ScrollingCaptureControlling> makeScrollingCaptureController() = 0;
    virtual std::unique_ptr<TimedCaptureControlling> makeTimedCaptureController() = 0;

    // The screen holding the pointer, else the main one; none only without
    // screens.
    virtual std::optional<platform::DisplayScreen> screenUnderPointer() const = 0;
    // The folder of the screenshot history's pictures.
    virtual std::filesystem::path historyFolder() const = 0;
    // The picture in that file; none when it cannot be read.
    virtual CaptureImage loadImage(const std::filesystem::path& file) const = 0;
};

} // namespace tervalin::app
