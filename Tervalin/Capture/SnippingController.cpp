// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/SnippingController.h"

#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/DisplayStill.h"
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"
#include "Tervalin/Capture/ScreenCrop.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

#include <algorithm>
#include <utility>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

namespace {

// Runs a screenshot from the request to what the user does with it. The app's own panels are
// hidden, a still is taken, and an overlay shows it for a selection or, for a full screen, takes
// the whole of it at once. The crop is then recorded, copied and saved as the switches say, and an
// action bar offers it for editing, copying, saving or pinning. isActive_ keeps a second capture
// from starting over a running one, and dismiss() is the common way out once an overlay is up.
// Callbacks hold the controller weakly, so late ones do nothing after it is gone.
Size sizeOf(const Rect& frame) { return {frame.width(), frame.height()}; }

// The same area in overlay coordinates, where the screen's own corner is the origin.
Rect wholeOf(const Rect& frame) { return Rect(0, 0, frame.width(), frame.height()); }

} // namespace

// panels_ is built from services_, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so services_ has to be declared
// before panels_.
SnippingController::SnippingController(std::shared_ptr<SnipHost> host, Services services)
    : host_(std::move(host)), services_(std::move(services)),
      panels_(services_.mainQueue, services_.hideOwnPanels, services_.restoreOwnPanels,
              services_.ownPanelsOffScreen)
{
}

// Dropping the overlay lets the keyboard and the pointer go, also when the
// controller goes while an overlay is up; panels hidden for its capture come
// back.
SnippingController::~SnippingController() = default;

// Needs the controller to be owned by a shared pointer already; before that, as in the
// constructor, weak_from_this() is empty and the work would never run. The lock also keeps the
// controller alive until the work returns.
template <typename Work>
std::function<void()> SnippingController::weakly(Work work)
{
    return [weak = weak_from_this(), work = std::move(work)] {
        if (const auto self = weak.lock())
            work(*self);
    };
}

std::optional<Rect> SnippingController::screenFrameUnderPointer() const
{
    const std::vector<Rect> frames = services_.screens.frames();
    const auto index = screenUnderPointer(frames, services_.screens.pointer());
    if (!index)
        return std::nullopt;
    return frames[*index];
}

void SnippingController::startRegionSnip() { beginUnderPointer(Flow::region); }

void SnippingController::beginUnderPointer(Flow flow)
{
    if (isActive_)
        return;
    // Set before the still is taken, because hiding the panels may take time and a second request
    // in that gap must be turned away.
    isActive_ = true;
    // A region may cross from one monitor onto another: its still and
    // overlay cover the whole desktop.
    const auto screen = flow == Flow::region ? desktopBounds(services_.screens.frames()) : screenFrameUnderPointer();
    if (!screen) {
        isActive_ = false;
        return;
    }
    beginFlow(flow, *screen);
}

void SnippingController::captureFullScreen(const platform::DisplayScreen& screen)
{
    // The coordinator's screen is given in display space; the one with the
    // same frame among ours is taken.
    const std::vector<Rect> frames = services_.screens.frames();
    // Ours are in desktop device pixels, so the given frame is converted before the comparison.
    // The match is exact; when no frame equals it, the screen under the pointer is taken instead.
    std::optional<Rect> chosen;
    const Rect given = vantrel::core::DisplayCoordinateConverter::of(services_.screens.space())
                           .axFrame(Rect(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height));
    for (const Rect& frame : frames)
        if (frame == given)
            chosen = frame;
    if (!chosen)
        chosen = screenFrameUnderPointer();
    if (!chosen) {
        isActive_ = false;
        return;
    }
    isActive_ = true;
    beginFlow(Flow::fullScreen, *chosen);
}

void SnippingController::captureFullScreenUnderPointer() { beginUnderPointer(Flow::fullScreen); }

void SnippingController::takeStill(const Rect& screen,
                                   std::function<void(SnippingController&, platform::SharedImage)> done)
{
    // The still waits until the panels are out of the way, so done may run after this method has
    // returned. The cursor switch is read at that moment, not when the capture was asked for.
    panels_.hideThen(weakly([screen, done = std::move(done)](SnippingController& self) {
        done(self, takeDisplayStill(self.services_.stills, pixelAreaOf(screen), self.host_->captureCursor()));
    }));
}

void SnippingController::beginFlow(Flow flow, const Rect& screen)
{
    takeStill(screen, [flow, screen](SnippingController& self, platform::SharedImage image) {
        if (!image) {
            self.isActive_ = false;
            self.panels_.restore();
            self.host_->requestScreenRecordingAccess();
            return;
        }
        // Both are set before any overlay shows, because selectionFinished crops from them, and in
        // the full-screen flow it runs a few lines further down.
        self.capturedImage_ = image;
        self.captureScreen_ = screen;
        if (flow == Flow::region) {
            self.showSelectionOverlay(std::move(image), screen);
            return;
        }
        self.overlay_ = self.services_.overlays.showStill(screen, std::move(image), self.overlayCallbacks());
        // A full-screen capture is a selection of everything with no mouse-up point, so it shares
        // the crop, history and action bar steps with a region.
        self.selectionFinished(wholeOf(screen), std::nullopt);
    });
}

SnipOverlays::Callbacks SnippingController::overlayCallbacks()
{
    return {weakly([](SnippingController& self) { self.dismiss(); }),
            weakly([](SnippingController& self) { self.grabRefused(); })};
}

void SnippingController::showSelectionOverlay(platform::SharedImage image, const Rect& screen)
{
    overlay_ = services_.overlays.showSelection(
        screen, std::move(image),
        [weak = weak_from_this()](Rect rect, Point mouseUp) {
            if (const auto self = weak.lock())
                self->selectionFinished(rect, mouseUp);
        },
        overlayCallbacks());
}

void SnippingController::grabRefused()
{
    recordingLogger().error("The capture overlay could not take the keyboard and the pointer; the capture ends.");
    dismiss();
    host_->playFailureSound();
}

// The rectangle is in overlay points, relative to the corner of captureScreen_. That is the whole
// desktop for a region and one monitor for a full screen.
void SnippingController::selectionFinished(Rect rect, std::optional<Point> anchor)
{
    if (!capturedImage_ || !captureScreen_) {
        dismiss();
        return;
    }
    auto crop = cropScreenImage(*capturedImage_, sizeOf(*captureScreen_), rect);
    if (!crop) {
        dismiss();
        return;
    }
    pendingCrop_ = std::make_shared<const platform::CapturedImage>(std::move(*crop));
    // Kept beyond dismiss() for captureLastRegion. Full-screen captures pass here too, so
    // repeating the last region after one of them takes that whole screen again.
    lastRegionRect_ = rect;
    lastRegionScreen_ = captureScreen_;
    const auto capture = encoded(pendingCrop_);
    remember(capture);
    copyAndSave(capture);
    showActionBar(anchor, rect);
}

std::shared_ptr<EncodedScreenshot> SnippingController::encoded(platform::SharedImage image) const
{
    return std::make_shared<EncodedScreenshot>(std::move(image), services_.codec);
}

void SnippingController::remember(const std::shared_ptr<EncodedScreenshot>& capture)
{
    host_->setLastScreenshot(capture->image());
    // Without a history the active entry is set to none, so that the entry of an earlier capture
    // does not stay attached to this picture.
    host_->setActiveHistoryEntry(services_.history ? services_.history->record(*capture) : std::nullopt);
}

void SnippingController::copyAndSave(const std::shared_ptr<EncodedScreenshot>& capture)
{
    if (host_->copyToClipboard())
        copyEncoded(*capture);
    if (host_->saveToFile())
        host_->saveScreenshotToDefaultFolder(*capture);
}

void SnippingController::showActionBar(std::optional<Point> anchor, const Rect& shown)
{
    if (!overlay_ || !captureScreen_) {
        dismiss();
        return;
    }
    // The bar stays on one monitor: that of the mouse-up point, or of what
    // it is shown with, among those the overlay covers.
    const Rect& overlay = *captureScreen_;
    const Point reference = anchor ? *anchor : shown.center();
    const std::vector<Rect> frames = services_.screens.frames();
    // Take two 1920 by 1080 monitors side by side, the overlay starting at x = -1920. A mouse-up
    // at overlay (2500, 500) is desktop (580, 500), on the right monitor, so offset is (1920, 0)
    // and the local anchor (580, 500). A bar 300 wide and 40 high goes to local (430, 514), which
    // is (2350, 514) on the overlay.
    const auto index = screenUnderPointer(frames, {overlay.minX() + reference.x, overlay.minY() + reference.y});
    // When no monitor is found for the point, the overlay's own area stands in and offset is zero.
    const Rect monitor = index && overlay != frames[*index] ? frames[*index] : overlay;
    const Point offset{monitor.minX() - overlay.minX(), monitor.minY() - overlay.minY()};
    const auto local = [&offset](Point point) { return Point{point.x - offset.x, point.y - offset.y}; };
    const Point origin = actionBarOrigin(
        overlay_->actionBarSize(), sizeOf(monitor), anchor ? std::optional(local(*anchor)) : std::nullopt,
        Rect(local(shown.origin), shown.size), services_.screens.taskbarInsets(monitor));
    const auto act = [this](Action action) {
        return weakly([action](SnippingController& self) { self.performAction(action); });
    };
    overlay_->showActionBar({origin.x + offset.x, origin.y + offset.y},
                            SnipActions{act(Action::edit), act(Action::copy), act(Action::save), act(Action::pin),
                                        act(Action::cancel)});
}

void SnippingController::performAction(Action action)
{
    // Taken out before dismiss(), which clears pendingCrop_. The overlay has to go first because
    // it holds the keyboard and the pointer, which the editor or a save dialog will need.
    platform::SharedImage image = std::move(pendingCrop_);
    dismiss();
    if (!image)
        return;
    switch (action) {
    case Action::edit:
        // No edits are reported for a picture opened from the bar, so the last screenshot and the
        // history entry stay as they were captured.
        handOffToEditor(std::move(image), false, std::nullopt);
        break;
    case Action::copy:
        copyImage(std::move(image));
        break;
    case Action::save:
        savePrompted(std::move(image));
        break;
    case Action::pin:
        if (services_.pin)
            services_.pin(std::move(image));
        break;
    // The picture was already recorded, and copied or saved if the switches say so, before the bar
    // appeared. Cancel only closes the overlay and undoes none of that.
    case Action::cancel:
        break;
    }
}

void SnippingController::copyImage(platform::SharedImage image) { copyEncoded(*encoded(std::move(image))); }

void SnippingController::copyEncoded(EncodedScreenshot& capture)
{
    services_.pasteboard.clearContents();
    // The sound needs both a PNG and a pasteboard that accepted it; in any other case this ends
    // silently.
    if (const auto& png = capture.png(); png && services_.pasteboard.setImage(*png))
        host_->playSuccessSound();
}

void SnippingController::savePrompted(platform::SharedImage image) { host_->promptSaveScreenshot(encoded(std::move(image))); }

// Puts the controller back to idle whatever stage the capture had reached; resetting what was
// never set does no harm. lastRegionRect_ and lastRegionScreen_ are left alone on purpose, as they
// outlive the capture.
void SnippingController::dismiss()
{
    overlay_.reset();
    capturedImage_.reset();
    captureScreen_.reset();
    pendingCrop_.reset();
    isActive_ = false;
    panels_.restore();
}

void SnippingController::captureLastRegion()
{
    if (isActive_)
        return;
    const std::vector<Rect> frames = services_.screens.frames();
    // A screen unplugged or resized since: its region means nothing now.
    if (!lastRegionRect_ || !lastRegionScreen_
        || (std::find(frames.begin(), frames.end(), *lastRegionScreen_) == frames.end()
            && desktopBounds(frames) != lastRegionScreen_)) {
        startRegionSnip();
        return;
    }
    const Rect screen = *lastRegionScreen_;
    // isActive_ stays false while the still is taken, because presentImage and startRegionSnip
    // both return at once when it is set. The rectangle is copied into the callback, so it is the
    // one known at the time of the request.
    takeStill(screen, [screen, rect = *lastRegionRect_](SnippingController& self, platform::SharedImage image) {
        if (!image) {
            self.panels_.restore();
            self.host_->requestScreenRecordingAccess();
            return;
        }
        // The panels stay hidden while the picture, or the region snip that
        // replaces a failed crop, is on screen, and come back when it goes.
        if (auto crop = cropScreenImage(*image, sizeOf(screen), rect))
            self.presentImage(std::make_shared<const platform::CapturedImage>(std::move(*crop)));
        else
            self.startRegionSnip();
        // Still inactive here means that neither path put a capture under way, for instance
        // because no screen was found, so no later dismiss() would bring the panels back.
        if (!self.isActive_)
            self.panels_.restore();
    });
}

void SnippingController::presentCapture(CaptureImage image)
{
    if (auto pixels = pixelsOf(image))
        presentImage(std::move(pixels));
}

void SnippingController::presentImage(platform::SharedImage image)
{
    if (isActive_ || !image)
        return;
    const auto capture = encoded(image);
    // Recording, copying and saving come before the screen lookup, so the picture is kept even
    // when there is no screen to show it on.
    remember(capture);
    copyAndSave(capture);
    isActive_ = true;
    const auto screen = screenFrameUnderPointer();
    if (!screen) {
        isActive_ = false;
        return;
    }
    captureScreen_ = screen;
    // The picture is already complete, so it goes straight to what the buttons act on.
    // capturedImage_ and the last region are not touched.
    pendingCrop_ = image;
    const Rect frame = presentedImageFrame(Size{static_cast<double>(image->width), static_cast<double>(image->height)},
                                           sizeOf(*screen));
    overlay_ = services_.overlays.showPresented(*screen, std::move(image), frame, overlayCallbacks());
    showActionBar(std::nullopt, frame);
}

void SnippingController::openEditor(CaptureImage image)
{
    // The entry is read as the editor opens, which ties later edits to the capture active now.
    if (auto pixels = pixelsOf(image))
        openEditor(std::move(pixels), host_->activeHistoryEntry());
}

void SnippingController::openEditor(platform::SharedImage image, std::optional<std::string> entryID)
{
    handOffToEditor(std::move(image), true, std::move(entryID));
}

void SnippingController::handOffToEditor(platform::SharedImage image, bool reportEdits,
                                         std::optional<std::string> entryID)
{
    // Leaves before focusBegin, so a focus bracket is not opened when no editor exists to close
    // it.
    if (!services_.openEditor) {
        recordingLogger().notice("No screenshot editor in this build; the picture is not opened.");
        return;
    }
    if (services_.focusBegin)
        services_.focusBegin();
    // The editor's window may outlive the controller, so its callbacks hold only a weak pointer
    // and do nothing once the controller is gone.
    const std::weak_ptr<SnippingController> weak = weak_from_this();
    EditorHandoff handoff;
    handoff.image = std::move(image);
    handoff.title = std::string(editorTitle);
    handoff.copy = [weak](platform::SharedImage edited) {
        if (const auto self = weak.lock())
            self->copyImage(std::move(edited));
    };
    handoff.save = [weak](platform::SharedImage edited) {
        if (const auto self = weak.lock())
            self->savePrompted(std::move(edited));
    };
    handoff.pin = [weak](platform::SharedImage edited) {
        if (const auto self = weak.lock(); self && self->services_.pin)
            self->services_.pin(std::move(edited));
    };
    // The bracket closes even when the controller has gone meanwhile.
    handoff.closed = services_.focusEnd ? services_.focusEnd : [] {};
    if (reportEdits) {
        // This editor's entry, taken now: by the time the edit comes back
        // another capture or another reopened entry may be the active one.
        handoff.edited = [weak, entryID = std::move(entryID)](platform::SharedImage edited) {
            const auto self = weak.lock();
            if (!self || !edited)
                return;
            // Has to come before the move into the EncodedScreenshot below, which leaves edited
            // empty.
            self->host_->setLastScreenshot(edited);
            if (self->services_.history) {
                EncodedScreenshot capture(std::move(edited), self->services_.codec);
                self->services_.history->updateEdited(entryID, capture);
            }
        };
    }
    services_.openEditor(std::move(handoff));
}

} // namespace tervalin::app
