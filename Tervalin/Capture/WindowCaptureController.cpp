// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/WindowCaptureController.h"

#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/DisplayStill.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"
#include "Tervalin/Capture/ScreenCrop.h"
#include "Tervalin/Capture/WindowPickerCandidates.h"

#include "Platform/Desktop/WindowServerList.h"


namespace tervalin::app {

using vantrel::core::Rect;

namespace {

// On-screen windows only, the desktop's own left out.
constexpr std::uint32_t listedWindows =
    platform::WindowListOptions::onScreenOnly | platform::WindowListOptions::excludeDesktopElements;

} // namespace

WindowCaptureController::WindowCaptureController(Services services) : services_(std::move(services)) {}

// Dropping the overlay lets the keyboard and the pointer go, also when the
// coordinator lets the controller go while the picker is up.
WindowCaptureController::~WindowCaptureController() = default;

void WindowCaptureController::start(CaptureCompletion completion)
{
    completion_ = std::move(completion);
    const std::vector<Rect> frames = services_.screens.frames();
    const auto index = screenUnderPointer(frames, services_.screens.pointer());
    if (!index) {
        finish(nullptr);
        return;
    }
    const Rect screen = frames[*index];
    readCandidates();
    // Taken before the overlay is up, so the still is the desktop itself.
    platform::SharedImage backdrop = takeDisplayStill(services_.displayStills, pixelAreaOf(screen));
    if (!backdrop) {
        finish(nullptr);
        return;
    }
    const auto end = lifetime_.guard([this] { finish(nullptr); });
    overlay_ = services_.overlays.showWindowPicker(screen, std::move(backdrop),
                                                   lifetime_.guard([this](std::uint32_t id) { pick(id); }),
                                                   SnipOverlays::Callbacks{end, end});
    if (!overlay_)
        finish(nullptr);
}

// On the list queue while the main queue takes the still and shows the
// picker; offered to the picker, when it is up, on the main queue.
void WindowCaptureController::readCandidates()
{
    auto offer = lifetime_.guard([this](std::vector<PickableWindow> candidates) {
        if (overlay_)
            overlay_->offerWindows(std::move(candidates));
    });
    services_.listQueue->async([&windowServer = services_.windowServer, mainQueue = services_.mainQueue,
                                ownProcess = services_.ownProcess, offer = std::move(offer)] {
        auto candidates = pickableWindows(windowServer.copyWindowInfo(listedWindows), ownProcess);
        mainQueue->async([offer, candidates = std::move(candidates)]() mutable { offer(std::move(candidates)); });
    });
}

void WindowCaptureController::pick(std::uint32_t windowID)
{
    if (!overlay_)
        return;
    // Hidden before the still, which then waits one turn of the main queue
    // so that nothing of the picker is left over the window.
    overlay_.reset();
    services_.mainQueue->async(lifetime_.guard([this, windowID] { capture(windowID); }));
}

void WindowCaptureController::capture(std::uint32_t windowID)
{
    auto still = services_.windowStills.capture(windowID);
    if (auto* error = std::get_if<std::string>(&still)) {
        recordingLogger().debug("Window capture of " + std::to_string(windowID) + " failed: " + *error);
        finish(nullptr);
        return;
    }
    finish(std::make_shared<const platform::CapturedImage>(std::move(std::get<platform::CapturedImage>(still))));
}

void WindowCaptureController::finish(platform::SharedImage image)
{
    overlay_.reset();
    // The completion may let this controller go: nothing of it is touched
    // afterwards.
    if (CaptureCompletion completion = std::exchange(completion_, {}))
        completion(image ? captureImageOf(std::move(image)) : nullptr);
}

} // namespace tervalin::app
