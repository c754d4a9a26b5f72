// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/CaptureControllers.h"
#include "Tervalin/Capture/LiveRegionOverlays.h"
#include "Tervalin/Capture/OwnPanelsAside.h"
#include "Tervalin/Capture/Scrolling/ScrollStitch.h"
#include "Tervalin/Capture/Scrolling/StitchedStrips.h"
#include "Tervalin/Capture/Scrolling/WheelSteps.h"

#include "Platform/Capture/DisplayStills.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/HotKeys/HotKeys.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

class SnipScreens;

// Scrolling capture: the user drags a rectangle over one scrollable pane of
// another application; then the pane is scrolled down step by step through
// the scroll injector (the window agent), each step given 0.6 s to settle
// before the rectangle is grabbed again, and the rows each step revealed are
// added under the growing image. It ends when the pane stops moving (two
// frames in a row without progress), when four frames in a row cannot be
// lined up, after 50 frames, when the image is full, when the window agent
// does not post the scrolls, or on Escape, and hands over what was
// stitched, the pane's fixed bottom bar once at its foot. The pointer waits
// 16 points above the rectangle between steps, so it neither shows in nor
// hovers over the pane. Main queue only; made per capture through a shared
// pointer, so every delayed step holds it weakly.
class ScrollingCaptureController final : public ScrollingCaptureControlling,
                                         public std::enable_shared_from_this<ScrollingCaptureController> {
public:
    using Matcher = std::function<ScrollStitch::Match(const platform::CapturedImage& previous,
                                                      const platform::CapturedImage& current)>;

    struct Services {
        std::shared_ptr<platform::Queue> mainQueue;
        platform::DisplayStills& stills;
        SnipScreens& screens;
        LiveRegionOverlays& overlays;
        // Escape is taken from the whole desktop while the pane scrolls: the
        // overlay is gone then and the keys go to the application in front.
        platform::HotKeys& hotKeys;
        // Hides our own toast and HUD before a still; whether anything was
        // on screen.
        std::function<bool()> hideOwnPanels;
        // Shows again what hideOwnPanels hid and should stay (the recording
        // HUD), once, when the capture ends or the controller goes mid-way.
        std::function<void()> restoreOwnPanels;
        // The application's toast.
        std::function<void(const std::string&)> toast;
        // How far two frames moved; ScrollStitch::compare unless a test
        // scripts it.
        Matcher matcher = ScrollStitch::compare;
        // Tells when what hideOwnPanels hid has left the screen. May be
        // empty: off the screen once hidden.
        OwnPanelsAside::OffScreen ownPanelsOffScreen = {};
    };

    static constexpr double minimumSide = LiveRegionOverlays::minimumSide;
    static constexpr int maxFrames = 50;
    static constexpr platform::Duration settleDelay = std::chrono::milliseconds(600);
    // The pointer goes back to its place this long after a scroll was posted.
    static constexpr platform::Duration parkDelay = std::chrono::milliseconds(200);
    static constexpr double parkAbove = 16;
    static constexpr int idleRoundsToStop = 2;
    static constexpr int unalignedToStop = 4;
    static constexpr int refusedScrollsToStop = 2;
    static constexpr const char* needsAgentMessage = "Scrolling needs the Tervalin window agent";

    explicit ScrollingCaptureController(Services services);
    ~ScrollingCaptureController() override;
    ScrollingCaptureController(const ScrollingCaptureController&) = delete;
    ScrollingCaptureController& operator=(const ScrollingCaptureController&) = delete;

    void setScrollInjector(ScrollInjector injector) override { scrollInjector_ = std::move(injector); }
    // Shows the live selection on the screen under the pointer; the
    // completion is called once, with the stitched image or with none.
    void start(CaptureCompletion completion) override;

    // The selection's end (the overlay's callbacks, or a test's).
    void beginCapture(vantrel::core::Rect selection);
    void cancelSelection();
    // Escape while the pane scrolls: the next grab ends the capture.
    void cancel() { cancelled_ = true; }

    // What the capture is doing (for the tests).
    enum class Phase { idle, selecting, capturing, finished };
    Phase phase() const { return phase_; }
    int frameCount() const { return frameCount_; }
    const platform::PixelArea& regionPixels() const { return regionPixels_; }
    vantrel::core::Point scrollPoint() const { return scrollPoint_; }
    vantrel::core::Point parkPoint() const { return parkPoint_; }

private:
    std::function<void()> weakly(std::function<void(ScrollingCaptureController&)> work);
    void captureNext();
    void handleFrame(platform::SharedImage frame);
    void noProgress();
    void scheduleNext(bool scroll);
    void scrollStep();
    void postThroughAgent(vantrel::core::Point at, std::int32_t deltaY);
    void scrollPosted(bool posted);
    void finish();
    void deliver(CaptureImage image);

    Services services_;
    ScrollInjector scrollInjector_;
    CaptureCompletion completion_;
    std::unique_ptr<SnipOverlay> overlay_;
    std::unique_ptr<platform::HotKeyRegistration> escapeKey_;
    Phase phase_ = Phase::idle;
    vantrel::core::Rect screen_;
    platform::PixelArea regionPixels_;
    vantrel::core::Point scrollPoint_;
    vantrel::core::Point parkPoint_;
    StitchedStrips stitched_;
    platform::SharedImage lastFrame_;
    std::optional<WheelSteps> wheel_;
    int clicksOfLastStep_ = 0;
    int footerRows_ = 0;
    int frameCount_ = 0;
    int idleRounds_ = 0;
    int retryCount_ = 0;
    int refusedScrolls_ = 0;
    bool agentMissing_ = false;
    bool cancelled_ = false;
    OwnPanelsAside panels_;
};

} // namespace tervalin::app
