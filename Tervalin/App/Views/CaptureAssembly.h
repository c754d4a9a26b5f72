// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/CaptureControllers.h"
#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ApplicationPresence;
class Defaults;
class DisplayStills;
class FileManager;
class FileReveal;
class ImageCoding;
class Pasteboard;
class Scheduler;
} // namespace platform

namespace tervalin::app {

class ScreenshotEditorRegistry;
class ScreenshotEditors;
class ScreenshotHistoryStore;
class ToastController;

// The still captures put together on an X display: the stills of the root,
// the Qt overlays and screens, the screenshot editor, and the screenshot
// controller the coordinator makes through it, the window and scrolling
// captures over the window list, the windows' own pixels and the window
// agent's scrolling, and the "Capture & Record" window with its
// recordings. Main queue only.
class CaptureAssembly final : public CaptureFeature {
public:
    struct Parts {
        platform::Scheduler& scheduler;
        // Hides our toast before a still; whether it was shown.
        std::function<bool()> hideOwnPanels;
        platform::ApplicationPresence* presence = nullptr;
        // The application's editors, which the focus bracket leaves alone.
        std::shared_ptr<ScreenshotEditorRegistry> editorRegistry = nullptr;
    };
    // None off X11, or when the display cannot be reached.
    static std::shared_ptr<CaptureAssembly> make(Parts parts);
    ~CaptureAssembly() override;

    // Bound at launch once they exist, before the first capture.
    void setPasteboard(platform::Pasteboard& pasteboard) { pasteboard_ = &pasteboard; }
    void setHistory(ScreenshotHistoryStore* history) { history_ = history; }
    // The editors that Edit opens, made over `Parts::editorRegistry`.
    void setEditors(ScreenshotEditors& editors) { editors_ = &editors; }
    // The application's toast, for what a capture has to say at its end.
    void setToast(std::function<void(const std::string&)> toast) { toast_ = std::move(toast); }

    // What the "Capture & Record" window's recordings and timed captures
    // use of the application.
    struct RecordingParts {
        ToastController& toasts;
        platform::FileManager& files;
        platform::Defaults& defaults;
        platform::FileReveal& reveal;
    };
    void setRecording(RecordingParts parts);
    // The application is ending: a recording is stopped and saved first;
    // `finished` once nothing is left to save, `moved` each time the
    // finishing of a stopped recording's file got further meanwhile.
    void finishRecordingsForQuit(std::function<void()> finished, std::function<void()> moved);
    // The display went away and the application ends at once: a recording
    // under way ends with end-of-stream, its file kept where it was
    // written, within `limit`.
    void endRecordingsForLostDisplay(platform::Duration limit);

    std::shared_ptr<SnippingControlling> makeSnippingController(VantrelSettingsModel& host) override;
    std::shared_ptr<WindowCaptureControlling> makeWindowCaptureController() override;
    std::shared_ptr<ScrollingCaptureControlling> makeScrollingCaptureController() override;
    // None before setRecording().
    std::unique_ptr<TimedCaptureControlling> makeTimedCaptureController() override;
    std::optional<platform::DisplayScreen> screenUnderPointer() const override;
    std::filesystem::path historyFolder() const override;
    CaptureImage loadImage(const std::filesystem::path& file) const override;

private:
    struct Backends;
    struct WindowBackends;
    struct Recording;
    CaptureAssembly(Parts parts, std::unique_ptr<Backends> backends);
    void openEditor(EditorHandoff handoff);
    double desktopHeight() const;
    // Stills are read from the root window, which shows our own windows
    // too: our toast and the recording HUD leave the screen first (whether
    // any was on screen), and the HUD comes back after the capture.
    bool hideOwnPanels();
    void restoreOwnPanels();
    // Runs `done` once what hideOwnPanels hid has left the screen: the
    // window manager may show the HUD in its frame a while after the hide.
    void whenOwnPanelsOffScreen(std::function<void()> done);

    Parts parts_;
    std::unique_ptr<Backends> backends_;
    // Made on the first window capture.
    std::unique_ptr<WindowBackends> windowBackends_;
    std::optional<RecordingParts> recordingParts_;
    std::unique_ptr<Recording> recording_;
    platform::Pasteboard* pasteboard_ = nullptr;
    ScreenshotHistoryStore* history_ = nullptr;
    ScreenshotEditors* editors_ = nullptr;
    std::function<void(const std::string&)> toast_;
};

} // namespace tervalin::app
