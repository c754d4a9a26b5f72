// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ShotHost.h"
#include "Tervalin/Capture/SnipLayout.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Desktop/DesktopSpace.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

class EncodedScreenshot;

// The application as the screenshot controller reaches it beyond the
// capture switches: the last screenshot and its history entry, the user's
// two ways of saving, and the feedback sounds. Main queue only.
class SnipHost : public ShotHost {
public:
    // The capture now in the action bar or the editor.
    virtual void setLastScreenshot(platform::SharedImage image) = 0;
    virtual void setActiveHistoryEntry(std::optional<std::string> id) = 0;
    virtual std::optional<std::string> activeHistoryEntry() const = 0;
    // Into the screenshot folder with the success sound and the "Saved to"
    // toast; a failure is told in the application's error text.
    virtual void saveScreenshotToDefaultFolder(EncodedScreenshot& capture) = 0;
    // The user's Save: straight into the folder, or through the save dialog.
    virtual void promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture) = 0;
    virtual void playSuccessSound() = 0;
    virtual void playFailureSound() = 0;
};

// The screens as the capture code sees them: frames in the desktop's device
// pixels, top-left origin, the primary first.
class SnipScreens {
public:
    virtual ~SnipScreens() = default;
    virtual std::vector<vantrel::core::Rect> frames() const = 0;
    virtual vantrel::core::Point pointer() const = 0;
    // The room the taskbar keeps on that screen.
    virtual ScreenInsets taskbarInsets(const vantrel::core::Rect& frame) const = 0;
    // How display space lies over these frames.
    virtual platform::DesktopSpace space() const = 0;
};

// The five buttons of the action bar.
struct SnipActions {
    std::function<void()> edit;
    std::function<void()> copy;
    std::function<void()> save;
    std::function<void()> pin;
    std::function<void()> cancel;
};

// One capture overlay on screen, above everything on its screen. While it
// is shown it holds the keyboard and the pointer, so Escape and the drag
// reach it without anything being activated; it lets both go when it is
// destroyed, whichever way the capture ends.
class SnipOverlay {
public:
    virtual ~SnipOverlay() = default;
    // The action bar's fitting size.
    virtual vantrel::core::Size actionBarSize() const = 0;
    // Shows the action bar with its top-left corner at `origin` (overlay
    // points).
    virtual void showActionBar(vantrel::core::Point origin, SnipActions actions) = 0;
};

// A window the window picker offers: its number in the window list and its
// frame (decorations included) in the desktop's points, top-left origin.
struct PickableWindow {
    std::uint32_t id = 0;
    vantrel::core::Rect frame;

    friend bool operator==(const PickableWindow&, const PickableWindow&) = default;
};

// The window picker on screen. Its candidate windows (front to back) come
// after it shows, once the window list is read: until then nothing is
// highlighted, and a click waits for them to land on the window it was on.
class WindowPickerOverlay : public SnipOverlay {
public:
    virtual void offerWindows(std::vector<PickableWindow> candidates) = 0;
};

// Makes capture overlays. Each calls `cancelled` on Escape and
// `grabRefused` when the keyboard or the pointer could not be had (the
// overlay is then of no use and is dropped).
class SnipOverlays {
public:
    struct Callbacks {
        std::function<void()> cancelled;
        std::function<void()> grabRefused;
    };
    // A finished selection: the rectangle and the mouse-up point, overlay
    // points.
    using SelectionFinished = std::function<void(vantrel::core::Rect, vantrel::core::Point)>;

    virtual ~SnipOverlays() = default;
    // The frozen still of the screen at `screen`, dimmed, in which the user
    // drags a rectangle.
    virtual std::unique_ptr<SnipOverlay> showSelection(const vantrel::core::Rect& screen, platform::SharedImage still,
                                                       SelectionFinished finished, Callbacks callbacks) = 0;
    // The frozen still, undimmed (a full-screen capture).
    virtual std::unique_ptr<SnipOverlay> showStill(const vantrel::core::Rect& screen, platform::SharedImage still,
                                                   Callbacks callbacks) = 0;
    // A picture taken elsewhere in `frame` on a dark backdrop.
    virtual std::unique_ptr<SnipOverlay> showPresented(const vantrel::core::Rect& screen, platform::SharedImage image,
                                                       const vantrel::core::Rect& frame, Callbacks callbacks) = 0;
    // The frozen still of a screen, lightly dimmed, with the frontmost of
    // the windows it is offered under the pointer highlighted; a click on
    // one hands its number to the callback, a click on none does nothing.
    // None where these overlays have no picker.
    using WindowPicked = std::function<void(std::uint32_t)>;
    virtual std::unique_ptr<WindowPickerOverlay> showWindowPicker(const vantrel::core::Rect& /*screen*/,
                                                                  platform::SharedImage /*still*/,
                                                                  WindowPicked /*picked*/, Callbacks /*callbacks*/)
    {
        return nullptr;
    }
};

// A picture handed to the screenshot editor with what the editor may call
// back. `edited` may be empty: the editor then reports no edits. Pasting
// from the clipboard history is the editors' own business.
struct EditorHandoff {
    using ImageCallback = std::function<void(platform::SharedImage)>;
    platform::SharedImage image;
    std::string title;
    ImageCallback copy;
    ImageCallback save;
    ImageCallback pin;
    std::function<void()> closed;
    ImageCallback edited;
};

} // namespace tervalin::app
