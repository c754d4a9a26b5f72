// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/CaptureAssembly.h"

#include "Tervalin/App/SettingsModelSnipHost.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/App/SettingsModelTimedCaptureHost.h"
#include "Tervalin/Capture/Record/CaptureHudOnPanel.h"
#include "Tervalin/Capture/Record/RecordingRegionPicker.h"
#include "Tervalin/Capture/Record/TimedCaptureShooting.h"
#include "Tervalin/Capture/Timed/DisplayTimedCaptureStills.h"
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"
#include "Tervalin/Capture/Timed/Views/QtCaptureHUDPanel.h"
#include "Tervalin/Capture/ToastController.h"
#include "Tervalin/Capture/Record/TimedCaptureController.h"
#include "Tervalin/Capture/Views/QtCaptureConfigWindows.h"
#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/ScreenCrop.h"
#include "Tervalin/Capture/ScreenshotFocusController.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/Scrolling/ScrollingCaptureController.h"
#include "Tervalin/Capture/SnippingController.h"
#include "Tervalin/Capture/WindowCaptureController.h"
#include "Tervalin/Capture/Views/EditorHandoffOpening.h"
#include "Tervalin/Capture/Views/PinnedScreenshots.h"
#include "Tervalin/Capture/Views/QtFocusWindows.h"
#include "Tervalin/Capture/Views/QtSnipOverlays.h"
#include "Tervalin/Capture/Views/QtSnipScreens.h"
#include "Tervalin/Capture/Views/ScreenshotEditors.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Capture/x11/X11WindowStills.h"
#include "Platform/Desktop/DeferredWindowServerList.h"
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowServerList.h"
#include "Platform/HotKeys/x11/X11HotKeys.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Media/gstreamer/GstVideoFileEncoder.h"
#include "Platform/Recording/gstreamer/GstScreenRecorder.h"
#include "Platform/UI/QtImageCoding.h"
#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QGuiApplication>

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tervalin::app {

using vantrel::core::Rect;

// Builds the screen capture features on a shared X11 connection and hands out their controllers.
// The make function opens the connection; the controllers it leads to borrow the backends and call
// back into the assembly to hide, await and restore the application's own panels, so the assembly
// must outlive their use. Window and recording parts are made at the first request and then kept.
// The pasteboard and editors must be set before a snipping controller is asked for, and
// setRecording must come before a timed capture controller.
struct CaptureAssembly::Backends {
    // Members are built in the order of their declaration, so focusWindows is ready when focus
    // receives it; keep it declared first.
    Backends(std::shared_ptr<platform::X11Connection> connection, std::shared_ptr<platform::Queue> mainQueue,
             std::shared_ptr<ScreenshotEditorRegistry> editorRegistry)
        : x11(connection), stills(connection), focusWindows(std::move(editorRegistry)),
          focus(focusWindows, std::move(mainQueue))
    {
    }

    std::shared_ptr<platform::X11Connection> x11;
    platform::X11DisplayStills stills;
    QtSnipScreens screens;
    QtSnipOverlays overlays;
    platform::QtImageCoding codec;
    // Held here and not by a snipping controller, so all snipping controllers pin through the same
    // one.
    PinnedScreenshotController pins;
    QtFocusWindows focusWindows;
    // One bracket for every editor of the application.
    ScreenshotFocusController focus;
    // Escape for the scrolling capture while its overlay is gone; made on
    // first use.
    std::unique_ptr<platform::X11HotKeys> hotKeys;
};

// The window list and the windows' pixels, on the stills' connection, and
// the queue the list is read on (after the list in this record, so that it
// finishes a read before the list goes). The list is made at its first
// reading, on that queue: making it scans the installed applications'
// desktop entries.
struct CaptureAssembly::WindowBackends {
    // The maker holds its own copy of the shared connection, since it runs later, when this
    // constructor's argument may be gone.
    WindowBackends(const std::shared_ptr<platform::X11Connection>& connection, platform::Scheduler& scheduler)
        : windowServer([connection]() -> std::unique_ptr<platform::WindowServerList> {
              return std::make_unique<platform::X11WindowServerList>(std::make_shared<platform::X11RunningApplications>(
                  std::make_shared<platform::X11ClientList>(connection),
                  std::make_shared<platform::X11ApplicationDirectory>(connection)));
          }),
          windowStills(connection), listQueue(scheduler.makeSerialQueue("com.caldremon.tervalin.app.window-list"))
    {
    }

    platform::DeferredWindowServerList windowServer;
    platform::X11WindowStills windowStills;
    std::shared_ptr<platform::Queue> listQueue;
};

namespace {

// The coordinator's side of the window: the settings model gives the
// screenshot folder the window starts from, and the timed captures' folders
// and saving.
class TimedCaptureEntry final : public TimedCaptureControlling {
public:
    // The controller is shared, but the shooting is a plain reference into the assembly's
    // Recording, so an entry must not be used after the assembly is gone.
    TimedCaptureEntry(std::shared_ptr<TimedCaptureController> controller, TimedCaptureShooting& shooting)
        : controller_(std::move(controller)), shooting_(shooting)
    {
    }
    // The host is set before the window opens, so that a capture started from it finds the folders
    // and saving of the model passed in this call.
    void showConfigWindow(VantrelSettingsModel& host, CaptureMode mode) override
    {
        shooting_.setHost(std::make_shared<SettingsModelTimedCaptureHost>(host));
        controller_->showConfigWindow(host.screenshotFolderURL(), mode);
    }

private:
    std::shared_ptr<TimedCaptureController> controller_;
    TimedCaptureShooting& shooting_;
};

} // namespace

// The recorder and the timed captures on the X display, with the one HUD,
// made at the first request for the window.
struct CaptureAssembly::Recording {
    // The order of the members below carries this list: decoder comes before saver, hudPanel
    // before huds, encoder before assembler, and stills and assembler before timedCapture. Moving
    // one above what it uses would hand out a reference to a member not yet built. Destruction
    // runs in reverse, so users go before what they use. The assembly's backends must already be
    // set.
    Recording(CaptureAssembly& assembly, RecordingParts recordingParts)
        : parts(recordingParts), recorder(assembly.parts_.scheduler),
          saver({parts.files, assembly.parts_.scheduler, parts.toasts, parts.reveal, decoder,
                 assembly.parts_.scheduler.makeSerialQueue("com.caldremon.tervalin.app.gif-export")}),
          huds(hudPanel),
          stills({assembly.parts_.scheduler.mainQueue(), assembly.backends_->stills,
                  [&assembly] { return assembly.desktopHeight(); },
                  [&assembly] { return assembly.hideOwnPanels(); }, [&assembly] { assembly.restoreOwnPanels(); },
                  [&assembly](std::function<void()> done) { assembly.whenOwnPanelsOffScreen(std::move(done)); }}),
          assembler({parts.files, assembly.backends_->codec, encoder}),
          timedCapture(std::make_shared<TimedCapture>(TimedCapture::Services{
              assembly.parts_.scheduler, stills, assembly.backends_->codec, parts.toasts, parts.reveal, assembler,
              [&assembly] { return assembly.screenUnderPointer(); }})),
          shooting(timedCapture)
    {
    }

    RecordingParts parts;
    platform::GstScreenRecorder recorder;
    platform::GstVideoDecoder decoder;
    RecordingSaver saver;
    QtCaptureConfigWindows windows;
    QtCaptureHUDPanel hudPanel;
    CaptureHudOnPanel huds;
    DisplayTimedCaptureStills stills;
    platform::GstVideoFileEncoder encoder;
    TimelapseAssembler assembler;
    std::shared_ptr<TimedCapture> timedCapture;
    TimedCaptureShooting shooting;
    // Empty until makeTimedCaptureController fills it, because its services refer to the members
    // above. Declared last, so this reference to it is dropped first.
    std::shared_ptr<TimedCaptureController> controller;
};

// Gives null, not an exception, when captures can't work here: callers must check the result.
// Failures while the backends are made are logged; a platform other than X11 is turned down
// without a log line.
std::shared_ptr<CaptureAssembly> CaptureAssembly::make(Parts parts)
{
    // Under Wayland, for instance, Qt's platform name is "wayland", and no X11 connection is
    // tried.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    try {
        // Made before parts is moved into the assembly below, since this reads the scheduler and
        // registry from it. Without a registry from the caller, the focus windows get a new, empty
        // one.
        auto backends = std::make_unique<Backends>(platform::X11Connection::open(), parts.scheduler.mainQueue(),
                                                   parts.editorRegistry ? parts.editorRegistry
                                                                        : std::make_shared<ScreenshotEditorRegistry>());
        return std::shared_ptr<CaptureAssembly>(new CaptureAssembly(std::move(parts), std::move(backends)));
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("No screen captures: ") + error.what());
        return nullptr;
    }
}

CaptureAssembly::CaptureAssembly(Parts parts, std::unique_ptr<Backends> backends)
    : parts_(std::move(parts)), backends_(std::move(backends))
{
}

// Defined here, where the nested records are complete types, as deleting them through their unique
// pointers requires.
CaptureAssembly::~CaptureAssembly() = default;

// Gives null until both the pasteboard and the editors are set, as the services below use them
// without a further check.
std::shared_ptr<SnippingControlling> CaptureAssembly::makeSnippingController(VantrelSettingsModel& host)
{
    if (!pasteboard_ || !editors_)
        return nullptr;
    // The services are filled by position, and the focus begin, focus end and panel restore
    // callbacks have the same signature: swapping them would still compile. Their order must
    // follow the record's fields.
    SnippingController::Services services{parts_.scheduler.mainQueue(),
                                          backends_->stills,
                                          backends_->screens,
                                          backends_->overlays,
                                          *pasteboard_,
                                          backends_->codec,
                                          history_,
                                          [this] { return hideOwnPanels(); },
                                          [this](EditorHandoff handoff) { openEditor(std::move(handoff)); },
                                          [this](platform::SharedImage image) { backends_->pins.pin(std::move(image)); },
                                          [this] { backends_->focus.begin(); },
                                          [this] { backends_->focus.end(); },
                                          [this] { restoreOwnPanels(); },
                                          [this](std::function<void()> done) { whenOwnPanelsOffScreen(std::move(done)); }};
    // The model is wrapped in a new host for each controller, while the backends behind the
    // services stay shared.
    return std::make_shared<SnippingController>(std::make_shared<SettingsModelSnipHost>(host), std::move(services));
}

std::shared_ptr<WindowCaptureControlling> CaptureAssembly::makeWindowCaptureController()
{
    // Made once, so later controllers share one window list and one queue for reading it, and the
    // desktop entries aren't scanned anew for each.
    if (!windowBackends_)
        windowBackends_ = std::make_unique<WindowBackends>(backends_->x11, parts_.scheduler);
    return std::make_shared<WindowCaptureController>(WindowCaptureController::Services{
        parts_.scheduler.mainQueue(), windowBackends_->listQueue, windowBackends_->windowServer, windowBackends_->windowStills, backends_->stills,
        backends_->screens, backends_->overlays, ::getpid()});
}

std::shared_ptr<ScrollingCaptureControlling> CaptureAssembly::makeScrollingCaptureController()
{
    // A failure leaves hotKeys empty, so the next request tries again; after a success the same
    // object serves all later controllers.
    if (!backends_->hotKeys) {
        try {
            backends_->hotKeys = std::make_unique<platform::X11HotKeys>("");
        } catch (const std::exception& error) {
            vantrel::core::VantrelLogger::app().error(std::string("No scrolling capture: ") + error.what());
            return nullptr;
        }
    }
    ScrollingCaptureController::Services services{
        parts_.scheduler.mainQueue(), backends_->stills, backends_->screens, backends_->overlays, *backends_->hotKeys,
        [this] { return hideOwnPanels(); }, [this] { restoreOwnPanels(); }, toast_};
    // Set by name, apart from the positional fields above.
    services.ownPanelsOffScreen = [this](std::function<void()> done) { whenOwnPanelsOffScreen(std::move(done)); };
    return std::make_shared<ScrollingCaptureController>(std::move(services));
}

// Replaces parts set earlier, but a Recording that already exists keeps the copy it was made with,
// so this has to come before the first timed capture controller.
void CaptureAssembly::setRecording(RecordingParts parts)
{
    recordingParts_.emplace(parts);
}

void CaptureAssembly::finishRecordingsForQuit(std::function<void()> finished, std::function<void()> moved)
{
    // Nothing was ever set up to record, so the quit may go on at once: finished runs within this
    // call and moved is dropped.
    if (!recording_)
        return finished();
    // The watch is set before the finishing starts, so that early progress isn't missed.
    recording_->recorder.watchFinishing(parts_.scheduler.mainQueue(), std::move(moved));
    recording_->controller->finishForQuit(std::move(finished));
}

// Goes straight to the recorder, past the controller, and has no completion callback; the limit is
// passed on as given. Without a Recording there is nothing to end.
void CaptureAssembly::endRecordingsForLostDisplay(platform::Duration limit)
{
    if (recording_)
        recording_->recorder.endRecordings(limit);
}

std::unique_ptr<TimedCaptureControlling> CaptureAssembly::makeTimedCaptureController()
{
    if (!recordingParts_)
        return nullptr;
    // Built at the first request only. Later calls return a new entry around the same controller
    // and shooting, so there is one HUD and one recorder however often the window is asked for.
    if (!recording_) {
        // Stored before the controller is made, because the services take references to the
        // record's members, which need their final place.
        recording_ = std::make_unique<Recording>(*this, *recordingParts_);
        Recording& r = *recording_;
        r.controller = std::make_shared<TimedCaptureController>(TimedCaptureController::Services{
            parts_.scheduler, r.recorder, r.parts.files, r.parts.defaults, r.parts.toasts, r.saver, r.windows, r.huds,
            [this]() -> std::shared_ptr<RecordingRegionPicking> {
                // A new picker is made each time the controller asks for one; the overlays and
                // screens it works on are shared.
                return std::make_shared<RecordingRegionPicker>(backends_->overlays, backends_->screens);
            },
            [this] { return screenUnderPointer(); }, [this] { return desktopHeight(); }, &r.shooting});
    }
    return std::make_unique<TimedCaptureEntry>(recording_->controller, recording_->shooting);
}

// The answer is true when either the toast or the HUD reports true. An unset callback counts as
// false, and so does a HUD not yet made.
bool CaptureAssembly::hideOwnPanels()
{
    // Both calls are made before the results are joined. Written as one expression with ||, a
    // toast that answers true would keep the HUD's call from running, and the HUD would stay in
    // the picture.
    const bool toast = parts_.hideOwnPanels && parts_.hideOwnPanels();
    const bool hud = recording_ && recording_->hudPanel.hideForCapture();
    return toast || hud;
}

// Brings back the HUD alone; nothing is done here for what the parts' own callback hid.
void CaptureAssembly::restoreOwnPanels()
{
    if (recording_)
        recording_->hudPanel.restoreAfterCapture();
}

// The toast bypasses the window manager: only the HUD can be framed.
void CaptureAssembly::whenOwnPanelsOffScreen(std::function<void()> done)
{
    // The callback has to run in both cases, or the waiting capture would never go on. Without a
    // HUD it runs before this returns, so callers must be ready for that.
    if (recording_)
        recording_->hudPanel.whenOffScreen(std::move(done));
    else
        done();
}

// Asked of the screens at each call and not stored, so callers that keep the callback don't hold
// on to an old height.
double CaptureAssembly::desktopHeight() const { return backends_->screens.space().height; }

// The handoff is turned into an image, a title and actions, which are moved on to the editors with
// a new session for each window. The editors must be set; the snipping controller, whose callback
// leads here, isn't made without them.
void CaptureAssembly::openEditor(EditorHandoff handoff)
{
    EditorOpening opening = editorOpening(std::move(handoff), editorScreenScale());
    editors_->open(std::make_shared<EditorWindowSession>(), std::move(opening.image), std::move(opening.title),
                   std::move(opening.actions));
}

std::optional<platform::DisplayScreen> CaptureAssembly::screenUnderPointer() const
{
    // The index found below points into this list, so the frames are read once and used for both
    // the search and the result.
    const std::vector<Rect> frames = backends_->screens.frames();
    const auto index = app::screenUnderPointer(frames, backends_->screens.pointer());
    // The pointer may lie on none of the frames, or there may be no frames at all; callers have to
    // handle the empty answer.
    if (!index)
        return std::nullopt;
    // In display space, as the desktop's screens are; one point per pixel,
    // since the frames are the X server's pixels.
    const Rect frame =
        vantrel::core::DisplayCoordinateConverter::of(backends_->screens.space()).cocoaFrame(frames[*index]);
    platform::DisplayScreen screen;
    screen.frame = {frame.minX(), frame.minY(), frame.width(), frame.height()};
    // The whole screen counts as visible: room taken by panels or docks is not subtracted.
    screen.visibleFrame = screen.frame;
    return screen;
}

// Without a history store the path is empty, which callers must tell apart from a real folder.
std::filesystem::path CaptureAssembly::historyFolder() const { return history_ ? history_->folder() : std::filesystem::path(); }

// Gives null for a file that can't be opened, bytes that can't be decoded and an image without a
// positive width and height, with no log line for any of them. An image of 0 by 20, for example,
// is turned down.
CaptureImage CaptureAssembly::loadImage(const std::filesystem::path& file) const
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return nullptr;
    std::stringstream bytes;
    // The file is read whole into memory, since the codec takes the encoded bytes as one string.
    // An empty file gives an empty string and is left to the codec to turn down.
    bytes << stream.rdbuf();
    platform::SharedImage image = backends_->codec.decode(bytes.str());
    if (!image || image->width <= 0 || image->height <= 0)
        return nullptr;
    return captureImageOf(std::move(image));
}

} // namespace tervalin::app
