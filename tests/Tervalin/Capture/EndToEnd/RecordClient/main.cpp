// SPDX-License-Identifier: GPL-3.0-or-later
// record-client: the "Capture & Record" window's controller with the real
// recorder, timed captures, HUD, live region picker and file manager
// reveal, for the end-to-end tests. Reads one command a line from the FIFO
// named by --commands:
//   video | timelapse       opens the window in that mode
//   fullscreen              a full-screen screenshot, saved into --shots
//   controls                prints the window's controls, one line each:
//                             clicks N           (button releases taken)
//                             window X Y W H     (where it thinks it is)
//                             button TITLE X Y   (global centre)
//                             field NAME X Y TEXT [focused] under:CLASS
// and prints by itself:
//   ready
//   hud X Y W H             the HUD came up (frame, global)
//   hudstop X Y             the centre of its Stop
//   hud gone
//   start MODE INTERVAL DURATION   the request of each Start
//   picking / picked W × H / picked none   the region picker
//   recording               a recording's HUD began counting (its start
//                           answered)
//   panels leaving          a still waits for the panels it hid to leave
//                           the screen
//   panels off screen       and they have
//   toast TEXT              each toast shown
// At its start it offers the recordings an earlier run left unfinished, as
// the application does.
// Options: --folder DIR (the screenshot folder the window starts from),
// --shots DIR (where screenshots are saved, shot-N.png).

#include "bench/Tervalin/Capture/SavingSnipHost.h"

#include "tests/Tervalin/Capture/EndToEnd/CommandLines.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/Record/CaptureHudOnPanel.h"
#include "Tervalin/Capture/Record/RecordingRegionPicker.h"
#include "Tervalin/Capture/Record/TimedCaptureController.h"
#include "Tervalin/Capture/Record/TimedCaptureShooting.h"
#include "Tervalin/Capture/Recording/UnfinishedRecordingsOffer.h"
#include "Tervalin/Capture/ScreenshotFileNames.h"
#include "Tervalin/Capture/SnippingController.h"
#include "Tervalin/Capture/Timed/DisplayTimedCaptureStills.h"
#include "Tervalin/Capture/Timed/TimedCaptureHost.h"
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"
#include "Tervalin/Capture/Timed/Views/QtCaptureHUDPanel.h"
#include "Tervalin/Capture/ToastController.h"
#include "Tervalin/Capture/Views/QtCaptureConfigWindows.h"
#include "Tervalin/Capture/Views/QtSnipOverlays.h"
#include "Tervalin/Capture/Views/QtSnipScreens.h"
#include "Tervalin/Capture/Views/QtToastPanel.h"

#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Desktop/linux/FileManagerReveal.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Media/gstreamer/GstVideoFileEncoder.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"
#include "Platform/Recording/gstreamer/GstScreenRecorder.h"
#include "Platform/UI/FloatingPanel.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>

#include <unistd.h>

namespace {

using namespace tervalin::app;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Counts the button releases the client's windows have taken. A click can
// move the controls (a choice shows another row), and the X server's events
// reach the client apart from the commands: a test reads the places only
// once the client has taken every click it gave.
class ClickCount final : public QObject {
public:
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each click reaches its window once, then its widgets.
        if (watched->isWindowType() && event->type() == QEvent::MouseButtonRelease)
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

ClickCount* clicks = nullptr;

std::string centre(const QWidget& widget)
{
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    return std::to_string(at.x()) + " " + std::to_string(at.y());
}

// Run folders and stills as the settings model makes them: PNG files in a
// dated folder inside the chosen one.
class ClientHost final : public TimedCaptureHost {
public:
    std::optional<std::filesystem::path> makeTimedCaptureFolder(const std::optional<std::filesystem::path>& base) override
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        const auto folder = base.value_or(std::filesystem::temp_directory_path()) / timedCaptureFolderName(local);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        return error ? std::nullopt : std::optional(folder);
    }
    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                        const std::filesystem::path& folder) override
    {
        const auto& png = capture.png();
        if (!png)
            return std::nullopt;
        const auto path = folder / ("still-" + std::to_string(++saved_) + ".png");
        std::ofstream(path, std::ios::binary) << *png;
        return path;
    }

private:
    int saved_ = 0;
};

// The window as the application shows it, telling each Start's request.
class TellingWindows final : public CaptureConfigWindows {
public:
    std::unique_ptr<CaptureConfigWindow> open(CaptureConfig config, CaptureConfigCallbacks callbacks) override
    {
        callbacks.start = [start = std::move(callbacks.start)](CaptureRequest request) {
            say("start " + std::string(rawValue(request.mode)) + " " + std::to_string(request.interval) + " " +
                std::to_string(request.duration));
            start(std::move(request));
        };
        return windows_.open(std::move(config), std::move(callbacks));
    }

private:
    QtCaptureConfigWindows windows_;
};

// The toast as the application shows it, telling its text.
class TellingToastPanel final : public ToastPanel {
public:
    void orderFront(const std::string& message, const std::string& symbol) override
    {
        say("toast " + message);
        panel_.orderFront(message, symbol);
    }
    void fadeIn(platform::Duration duration) override { panel_.fadeIn(duration); }
    void fadeOut(platform::Duration duration, std::function<void()> done) override
    {
        panel_.fadeOut(duration, std::move(done));
    }
    void orderOut() override { panel_.orderOut(); }

private:
    QtToastPanel panel_;
};

// The live region picker, telling what it picked.
class TellingPicker final : public RecordingRegionPicking {
public:
    explicit TellingPicker(std::shared_ptr<RecordingRegionPicker> picker) : picker_(std::move(picker)) {}
    void pick(RegionCompletion done) override
    {
        say("picking");
        picker_->pick([done = std::move(done)](std::optional<RegionSelection> region) {
            say(region ? "picked " + pixelSizeLabel(*region) : std::string("picked none"));
            done(std::move(region));
        });
    }

private:
    std::shared_ptr<RecordingRegionPicker> picker_;
};

void printControls()
{
    say("clicks " + std::to_string(clicks->count()));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle() != QString::fromUtf8(QtCaptureConfigWindows::windowTitle))
            continue;
        const QRect area = window->geometry();
        say("window " + std::to_string(area.x()) + " " + std::to_string(area.y()) + " " +
            std::to_string(area.width()) + " " + std::to_string(area.height()));
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible())
                say("button " + button->text().toStdString() + " " + centre(*button));
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            if (field->isVisible())
                say("field " + field->objectName().toStdString() + " " + centre(*field) + " " +
                    field->text().toStdString() + (field->hasFocus() ? " focused" : "") + " under:" +
                    (QApplication::widgetAt(field->mapToGlobal(field->rect().center()))
                         ? QApplication::widgetAt(field->mapToGlobal(field->rect().center()))->metaObject()->className()
                         : "none"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ClickCount clickCount;
    clicks = &clickCount;
    application.installEventFilter(&clickCount);
    platform::QtScheduler scheduler;
    std::string commands;
    std::filesystem::path folder;
    std::filesystem::path shots;
    const QStringList arguments = QApplication::arguments();
    for (int at = 1; at + 1 < arguments.size(); at += 2) {
        const std::string value = arguments[at + 1].toStdString();
        if (arguments[at] == "--commands")
            commands = value;
        else if (arguments[at] == "--folder")
            folder = value;
        else if (arguments[at] == "--shots")
            shots = value;
    }

    const auto files = std::make_shared<platform::LinuxFileManager>();
    platform::Defaults defaults("com.caldremon.tervalin", files);
    ToastController toasts(scheduler.mainQueue(), [] { return std::make_unique<TellingToastPanel>(); });
    platform::FileManagerReveal reveal(scheduler.makeSerialQueue("record-client.reveal"), {}, {});
    platform::GstScreenRecorder recorder(scheduler);
    platform::GstVideoDecoder decoder;
    RecordingSaver saver({*files, scheduler, toasts, reveal, decoder, scheduler.makeSerialQueue("record-client.gif")});
    TellingWindows windows;
    QtCaptureHUDPanel hudPanel;
    CaptureHudOnPanel huds(hudPanel);
    QtSnipScreens screens;
    QtSnipOverlays overlays;
    const auto desktopHeight = [&screens] { return screens.space().height; };
    const auto screenUnderPointer = [&screens, desktopHeight]() -> std::optional<platform::DisplayScreen> {
        const auto frames = screens.frames();
        if (frames.empty())
            return std::nullopt;
        platform::DisplayScreen screen;
        screen.frame = {frames.front().minX(), desktopHeight() - frames.front().maxY(), frames.front().width(),
                        frames.front().height()};
        screen.visibleFrame = screen.frame;
        return screen;
    };
    platform::X11DisplayStills displayStills(platform::X11Connection::open());
    platform::QtImageCoding codec;
    // Our panels leave the screen for every still, timed or screenshot, and
    // the HUD comes back after it, as the application wires them.
    const auto hidePanels = [&] {
        const bool toast = toasts.isShowing();
        toasts.hideForCapture();
        return hudPanel.hideForCapture() || toast;
    };
    const auto restorePanels = [&hudPanel] { hudPanel.restoreAfterCapture(); };
    // The toast bypasses the window manager: only the HUD can be framed.
    const auto panelsOffScreen = [&hudPanel](std::function<void()> done) {
        say("panels leaving");
        hudPanel.whenOffScreen([done = std::move(done)] {
            say("panels off screen");
            done();
        });
    };
    DisplayTimedCaptureStills stills(
        {scheduler.mainQueue(), displayStills, desktopHeight, hidePanels, restorePanels, panelsOffScreen});
    platform::GstVideoFileEncoder encoder;
    TimelapseAssembler assembler({*files, codec, encoder});
    auto timedCapture = std::make_shared<TimedCapture>(
        TimedCapture::Services{scheduler, stills, codec, toasts, reveal, assembler, screenUnderPointer});
    TimedCaptureShooting shooting(timedCapture);
    shooting.setHost(std::make_shared<ClientHost>());
    auto controller = std::make_shared<TimedCaptureController>(TimedCaptureController::Services{
        scheduler, recorder, *files, defaults, toasts, saver, windows, huds,
        [&]() -> std::shared_ptr<RecordingRegionPicking> {
            return std::make_shared<TellingPicker>(std::make_shared<RecordingRegionPicker>(overlays, screens));
        },
        screenUnderPointer, desktopHeight, &shooting});
    platform::SimPasteboard pasteboard;
    SnippingController::Services snipServices{scheduler.mainQueue(), displayStills, screens, overlays, pasteboard, codec,
                                              nullptr, hidePanels, {}, {}, {}, {}, restorePanels, panelsOffScreen};
    auto snips = std::make_shared<SnippingController>(std::make_shared<tervalin::bench::SavingSnipHost>(shots), std::move(snipServices));

    // Told again whenever Qt's idea of the frame changes: on a starved
    // machine the first look may come before the window has its place.
    std::optional<QRect> hudAnnounced;
    bool counting = false;
    QTimer hudWatch;
    QObject::connect(&hudWatch, &QTimer::timeout, [&] {
        if (hudPanel.isShown()) {
            const QRect frame = hudPanel.window().frameGeometry();
            if (hudAnnounced != frame) {
                say("hud " + std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " +
                    std::to_string(frame.width()) + " " + std::to_string(frame.height()));
                say("hudstop " + centre(hudPanel.stopButton()));
                hudAnnounced = frame;
            }
        } else if (hudAnnounced) {
            say("hud gone");
            hudAnnounced.reset();
        }
        if (controller->elapsed.get() > 0 && !counting)
            say("recording");
        counting = controller->elapsed.get() > 0;
    });
    hudWatch.start(100);

    const int fifo = tervalin::testing::openCommandFifo(commands);
    if (fifo < 0)
        return 1;
    tervalin::testing::CommandLines lines(fifo, [&](const std::string& command) {
        if (command == "video")
            controller->showConfigWindow(folder, CaptureMode::video);
        else if (command == "timelapse")
            controller->showConfigWindow(folder, CaptureMode::timelapse);
        else if (command == "controls")
            printControls();
        else if (command == "fullscreen")
            snips->captureFullScreenUnderPointer();
    });
    const auto leftovers = scheduler.makeSerialQueue("record-client.leftovers");
    offerUnfinishedRecordings(files, scheduler, *leftovers, toasts, reveal);
    say("ready");
    return QApplication::exec();
}
