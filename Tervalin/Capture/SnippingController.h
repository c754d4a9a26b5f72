// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/CaptureControllers.h"
#include "Tervalin/Capture/OwnPanelsAside.h"
#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Capture/DisplayStills.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ImageCoding;
class Pasteboard;
} // namespace platform

namespace tervalin::app {

class EncodedScreenshot;
class ScreenshotHistoryStore;

// The spine of still captures: the region snip (freeze the screen under the
// pointer, let the user drag a rectangle, crop), full screen, the last
// region again, and pictures captured elsewhere. Every finished capture goes
// the same way: remembered with its history entry, copied and saved when
// the switches say so, then offered with the action bar (Edit, Copy, Save,
// Pin, Cancel). Main queue only; made and kept by the coordinator through
// a shared pointer, so delayed steps hold it weakly.
class SnippingController final : public SnippingControlling,
                                 public std::enable_shared_from_this<SnippingController> {
public:
    struct Services {
        std::shared_ptr<platform::Queue> mainQueue;
        platform::DisplayStills& stills;
        SnipScreens& screens;
        SnipOverlays& overlays;
        platform::Pasteboard& pasteboard;
        const platform::ImageCoding& codec;
        // None: no screenshot history in this build.
        ScreenshotHistoryStore* history = nullptr;
        // Hides our own toast and HUD before a still, since X11 cannot leave
        // a window out of one; whether anything was on screen.
        std::function<bool()> hideOwnPanels;
        // The screenshot editor; none without one.
        std::function<void(EditorHandoff)> openEditor;
        // Pins a picture above the other windows; none without pins.
        std::function<void(platform::SharedImage)> pin;
        // The bracket around an open editor that keeps our other windows out
        // of its way; both may be empty.
        std::function<void()> focusBegin;
        std::function<void()> focusEnd;
        // Shows again what hideOwnPanels hid and should stay (the recording
        // HUD), once the capture is over whichever way it ends. May be empty.
        std::function<void()> restoreOwnPanels;
        // Tells when what hideOwnPanels hid has left the screen. May be
        // empty: off the screen once hidden.
        OwnPanelsAside::OffScreen ownPanelsOffScreen = {};
    };

    static constexpr platform::Duration redrawAllowance = OwnPanelsAside::redrawAllowance;
    static constexpr std::string_view editorTitle = "Pelvarin";

    SnippingController(std::shared_ptr<SnipHost> host, Services services);
    ~SnippingController() override;
    SnippingController(const SnippingController&) = delete;
    SnippingController& operator=(const SnippingController&) = delete;

    bool isActive() const override { return isActive_; }
    void setActive(bool active) override { isActive_ = active; }
    void startRegionSnip() override;
    // The coordinator has set the flag already; the screen is the one under
    // the pointer at the request.
    void captureFullScreen(const platform::DisplayScreen& screen) override;
    void captureLastRegion() override;
    void presentCapture(CaptureImage image) override;
    void openEditor(CaptureImage image) override;

    // The same without the coordinator's screen record: full screen of the
    // screen under the pointer.
    void captureFullScreenUnderPointer();
    void presentImage(platform::SharedImage image);
    // Opens the editor for a picture of the history entry `entryID` (the
    // active one at this moment): edits it hands back replace that entry's
    // picture, whatever is active by then.
    void openEditor(platform::SharedImage image, std::optional<std::string> entryID);

    // What is on screen (for the tests).
    bool hasOverlay() const { return overlay_ != nullptr; }
    bool isOffering() const { return pendingCrop_ != nullptr; }
    const std::optional<vantrel::core::Rect>& lastRegion() const { return lastRegionRect_; }
    bool hasLastRegion() const override { return lastRegionRect_.has_value(); }

    enum class Action { edit, copy, save, pin, cancel };
    void performAction(Action action);
    void dismiss();

private:
    enum class Flow { region, fullScreen };

    std::optional<vantrel::core::Rect> screenFrameUnderPointer() const;
    // Ignored while a capture is in progress.
    void beginUnderPointer(Flow flow);
    // Hides our panels, then takes the still of `screen` a moment later and
    // hands it (or none) to `done`, if this controller still exists.
    void takeStill(const vantrel::core::Rect& screen,
                   std::function<void(SnippingController&, platform::SharedImage)> done);
    void beginFlow(Flow flow, const vantrel::core::Rect& screen);
    void showSelectionOverlay(platform::SharedImage image, const vantrel::core::Rect& screen);
    SnipOverlays::Callbacks overlayCallbacks();
    void grabRefused();
    void selectionFinished(vantrel::core::Rect rect, std::optional<vantrel::core::Point> anchor);
    void remember(const std::shared_ptr<EncodedScreenshot>& capture);
    void copyAndSave(const std::shared_ptr<EncodedScreenshot>& capture);
    void showActionBar(std::optional<vantrel::core::Point> anchor, const vantrel::core::Rect& shown);
    void copyImage(platform::SharedImage image);
    void savePrompted(platform::SharedImage image);
    void handOffToEditor(platform::SharedImage image, bool reportEdits, std::optional<std::string> entryID);
    std::shared_ptr<EncodedScreenshot> encoded(platform::SharedImage image) const;
    void copyEncoded(EncodedScreenshot& capture);
    template <typename Work>
    std::function<void()> weakly(Work work);

    std::shared_ptr<SnipHost> host_;
    Services services_;
    std::unique_ptr<SnipOverlay> overlay_;
    bool isActive_ = false;
    platform::SharedImage capturedImage_;
    std::optional<vantrel::core::Rect> captureScreen_;
    platform::SharedImage pendingCrop_;
    std::optional<vantrel::core::Rect> lastRegionRect_;
    std::optional<vantrel::core::Rect> lastRegionScreen_;
    // Our panels, off the screen for the capture in progress.
    OwnPanelsAside panels_;
};

} // namespace tervalin::app
