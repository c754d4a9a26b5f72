// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Capture/CaptureControllers.h"
#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Capture/DisplayStills.h"
#include "Platform/Capture/WindowStills.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <memory>

namespace platform {
class WindowServerList;
} // namespace platform

namespace tervalin::app {

// Window capture: a picker over the screen under the pointer, whose
// candidate windows are read once, off the main queue, while it appears
// (so it shows without waiting for the window list); a click on one hides
// the picker and takes the still of that window (by its number, so a
// window that has gone since gives nothing rather than whatever lies there
// now); Escape ends it with no image. The picker shows a frozen still of
// the screen beneath its dimming, since without a compositing manager an
// X11 window cannot let the desktop show through. Each request gets a new
// controller; the completion is called once. Main queue only.
class WindowCaptureController final : public WindowCaptureControlling {
public:
    struct Services {
        std::shared_ptr<platform::Queue> mainQueue;
        // Where the window list is read.
        std::shared_ptr<platform::Queue> listQueue;
        const platform::WindowServerList& windowServer;
        platform::WindowStills& windowStills;
        platform::DisplayStills& displayStills;
        SnipScreens& screens;
        SnipOverlays& overlays;
        // This process, whose windows (the overlay's among them) are never
        // offered.
        std::int64_t ownProcess = 0;
    };

    explicit WindowCaptureController(Services services);
    ~WindowCaptureController() override;
    WindowCaptureController(const WindowCaptureController&) = delete;
    WindowCaptureController& operator=(const WindowCaptureController&) = delete;

    void start(CaptureCompletion completion) override;

    // The picker is on screen (for the tests).
    bool isPicking() const { return overlay_ != nullptr; }

private:
    void readCandidates();
    void pick(std::uint32_t windowID);
    void capture(std::uint32_t windowID);
    void finish(platform::SharedImage image);

    Services services_;
    std::unique_ptr<WindowPickerOverlay> overlay_;
    CaptureCompletion completion_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
