// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Scrolling/ScrollingCaptureController.h"

#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/DisplayStill.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"
#include "Tervalin/Capture/ScreenCrop.h"

#include "Platform/Input/PointerControl.h"
#include "VantrelCore/Input/KeyCode.h"

#include <algorithm>
#include <utility>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;

namespace {

constexpr platform::HotKeyIdentifier escapeIdentifier{platform::hotKeySignature("Scrl"), 1};

} // namespace

// `panels_` reads from `services_`, not from the parameter, which has already been moved from.
// This needs `services_` to be declared before `panels_`.
ScrollingCaptureController::ScrollingCaptureController(Services services)
    : services_(std::move(services)), panels_(services_.mainQueue, services_.hideOwnPanels, services_.restoreOwnPanels,
              services_.ownPanelsOffScreen)
{
}

// Dropping the overlay and the Escape key lets both go, also when the
// controller goes in the middle of a capture.
ScrollingCaptureController::~ScrollingCaptureController() = default;

// Wraps work for queues and callbacks without keeping the controller alive: once it is gone the
// call does nothing, and while the work runs the lock holds it. The controller must be owned by a
// `shared_ptr`, or the weak pointer is empty.
std::function<void()> ScrollingCaptureController::weakly(std::function<void(ScrollingCaptureController&)> work)
{
    return [weak = weak_from_this(), work = std::move(work)] {
        if (const auto self = weak.lock())
            work(*self);
    };
}

void ScrollingCaptureController::start(CaptureCompletion completion)
{
    // Each controller serves one capture, as no path here returns to idle. A later call is ignored
    // and its completion is never called.
    if (phase_ != Phase::idle)
        return;
    completion_ = std::move(completion);
    phase_ = Phase::selecting;
    // This application posts no input of its own: without the window agent
    // nothing could scroll the pane.
    if (!scrollInjector_) {
        // Ends through `finish` rather than `deliver`, because only `finish` shows the message
        // about the agent.
        agentMissing_ = true;
        finish();
        return;
    }
    const std::vector<Rect> frames = services_.screens.frames();
    const auto index = screenUnderPointer(frames, services_.screens.pointer());
    if (!index) {
        deliver(nullptr);
        return;
    }
    screen_ = frames[*index];
    overlay_ = services_.overlays.showLiveSelection(
        screen_, [weak = weak_from_this()](Rect selection) {
            if (const auto self = weak.lock())
                self->beginCapture(selection);
        },
        {weakly([](ScrollingCaptureController& self) { self.cancelSelection(); }),
         weakly([](ScrollingCaptureController& self) {
             recordingLogger().error("The capture overlay could not take the keyboard and the pointer; the scrolling "
                                     "capture ends.");
             self.cancelSelection();
         })});
    if (!overlay_)
        deliver(nullptr);
}

void ScrollingCaptureController::cancelSelection()
{
    // A cancel that arrives after the selection was accepted must not end the running capture.
    if (phase_ == Phase::selecting)
        deliver(nullptr);
}

void ScrollingCaptureController::beginCapture(Rect selection)
{
    if (phase_ != Phase::selecting)
        return;
    // A selection that is too small ends like a cancelled one, with no image.
    if (selection.width() < minimumSide || selection.height() < minimumSide) {
        deliver(nullptr);
        return;
    }
    phase_ = Phase::capturing;
    // The overlay goes before the first grab is scheduled, so that it does not end up in the
    // picture.
    overlay_.reset();
    // The pixels the selection covers on X11 (one pixel per point).
    regionPixels_ = pixelAreaAround(
        Rect(screen_.minX() + selection.minX(), screen_.minY() + selection.minY(), selection.width(), selection.height()));
    wheel_.emplace(regionPixels_.height);
    // The selection is relative to its screen, so the screen's origin is added. Wheel events go to
    // the middle of the pane; between scrolls the pointer waits `parkAbove` over the selection's
    // top edge, held at y = 1 or more.
    scrollPoint_ = {screen_.minX() + selection.midX(), screen_.minY() + selection.midY()};
    parkPoint_ = {scrollPoint_.x, std::max(scrollPoint_.y - selection.height() / 2 - parkAbove, 1.0)};
    postThroughAgent(parkPoint_, 0);
    escapeKey_ = services_.hotKeys.registerHotKey(vantrel::core::KeyCode::escape, 0, escapeIdentifier,
                                                  services_.mainQueue,
                                                  weakly([](ScrollingCaptureController& self) { self.cancel(); }));
    if (!escapeKey_)
        recordingLogger().error("Escape could not be taken for the scrolling capture; it runs to its end.");
    // The first frame is taken as the pane is, without a scroll, once the
    // overlay has left the screen and the pane has drawn itself again.
    services_.mainQueue->asyncAfter(OwnPanelsAside::redrawAllowance,
                                    weakly([](ScrollingCaptureController& self) { self.captureNext(); }));
}

void ScrollingCaptureController::captureNext()
{
    if (phase_ != Phase::capturing)
        return;
    // Cancelling and the frame limit both take effect between frames and end in `finish`, so the
    // rows gathered so far are still delivered.
    if (cancelled_ || frameCount_ >= maxFrames) {
        finish();
        return;
    }
    panels_.hideThen(weakly([](ScrollingCaptureController& self) {
        // Checked again because the capture may have ended while the panels were being hidden.
        if (self.phase_ != Phase::capturing)
            return;
        platform::SharedImage frame = takeDisplayStill(self.services_.stills, self.regionPixels_);
        // A failed grab ends the run but keeps what has been stitched.
        if (!frame || frame->width <= 0 || frame->height <= 0) {
            self.finish();
            return;
        }
        self.handleFrame(std::move(frame));
    }));
}

void ScrollingCaptureController::handleFrame(platform::SharedImage frame)
{
    ++frameCount_;
    if (!lastFrame_) {
        stitched_.start(*frame);
        lastFrame_ = std::move(frame);
        scheduleNext(true);
        return;
    }
    // Frames of different size cannot be compared. `lastFrame_` stays as it is, so the next grab
    // is measured against the last stitched frame.
    if (frame->width != lastFrame_->width || frame->height != lastFrame_->height) {
        noProgress();
        return;
    }
    const ScrollStitch::Match match = services_.matcher(*lastFrame_, *frame);
    switch (match.kind) {
    case ScrollStitch::Match::Kind::advanced:
        // Both counters measure consecutive failures, so any advance clears them.
        retryCount_ = 0;
        idleRounds_ = 0;
        // Remembered for `finish`, which takes the fixed bottom rows once from the last frame.
        footerRows_ = match.footer;
        stitched_.appendStrip(*frame, match.newRows, match.footer);
        // A retry sends no wheel clicks but leaves `clicksOfLastStep_` alone, so movement found
        // late is still measured for the step that caused it.
        if (clicksOfLastStep_ > 0)
            wheel_->measured(match.newRows);
        lastFrame_ = std::move(frame);
        if (stitched_.isFull()) {
            finish();
            return;
        }
        scheduleNext(true);
        return;
    case ScrollStitch::Match::Kind::identical: noProgress(); return;
    case ScrollStitch::Match::Kind::unaligned:
        // `lastFrame_` is not replaced, so the retry is still matched against the last rows in the
        // stitched image.
        if (++retryCount_ >= unalignedToStop) {
            finish();
            return;
        }
        // The same place again: the pane may still have been moving.
        scheduleNext(false);
        return;
    }
}

void ScrollingCaptureController::noProgress()
{
    // An idle round breaks a run of unaligned ones. Several idle rounds in a row are taken as the
    // end of the content; until then the pane is scrolled again.
    retryCount_ = 0;
    if (++idleRounds_ >= idleRoundsToStop) {
        finish();
        return;
    }
    scheduleNext(true);
}

void ScrollingCaptureController::scheduleNext(bool scroll)
{
    if (scroll)
        scrollStep();
    // The delay starts after the wheel event is handed over, giving the pane time to move and
    // redraw.
    services_.mainQueue->asyncAfter(settleDelay, weakly([](ScrollingCaptureController& self) { self.captureNext(); }));
}

void ScrollingCaptureController::scrollStep()
{
    clicksOfLastStep_ = wheel_->clicks();
    // The negative delta scrolls towards later content: 3 clicks send -3 times `wheelClickPixels`.
    postThroughAgent(scrollPoint_, -clicksOfLastStep_ * platform::PointerControl::wheelClickPixels);
    // The pointer stays over the pane for `parkDelay` so that the wheel event arrives there. That
    // delay must be shorter than `settleDelay` for the pointer to be parked before the next grab.
    services_.mainQueue->asyncAfter(parkDelay, weakly([](ScrollingCaptureController& self) {
                                        if (self.phase_ == Phase::capturing)
                                            self.postThroughAgent(self.parkPoint_, 0);
                                    }));
}

// A delta of 0 only moves the pointer.
void ScrollingCaptureController::postThroughAgent(Point at, std::int32_t deltaY)
{
    scrollInjector_(at.x, at.y, deltaY, [weak = weak_from_this()](bool posted) {
        if (const auto self = weak.lock())
            self->scrollPosted(posted);
    });
}

// Counts answers to pointer moves as well as to scrolls, since both go through the agent. One
// success clears the count, and only a running capture is ended by refusals.
void ScrollingCaptureController::scrollPosted(bool posted)
{
    if (posted) {
        refusedScrolls_ = 0;
        return;
    }
    if (++refusedScrolls_ < refusedScrollsToStop || phase_ != Phase::capturing)
        return;
    agentMissing_ = true;
    finish();
}

void ScrollingCaptureController::finish()
{
    // A second call would assemble `stitched_` after it has been moved from.
    if (phase_ == Phase::finished)
        return;
    escapeKey_.reset();
    // The height check guards against asking for more footer rows than the last frame has.
    if (footerRows_ > 0 && lastFrame_ && lastFrame_->height >= footerRows_)
        stitched_.setFooter(*lastFrame_, footerRows_);
    platform::SharedImage image = std::move(stitched_).assemble();
    if (agentMissing_ && services_.toast)
        services_.toast(needsAgentMessage);
    deliver(image ? captureImageOf(std::move(image)) : nullptr);
}

void ScrollingCaptureController::deliver(CaptureImage image)
{
    // Every ending passes through here. The phase is set first, so queued callbacks that still
    // arrive find the capture finished and do nothing.
    phase_ = Phase::finished;
    escapeKey_.reset();
    overlay_.reset();
    panels_.restore();
    // The completion is taken out of the member before it is called, so it runs at most once even
    // if it calls back into the controller.
    if (auto completion = std::exchange(completion_, {}))
        completion(std::move(image));
}

} // namespace tervalin::app
