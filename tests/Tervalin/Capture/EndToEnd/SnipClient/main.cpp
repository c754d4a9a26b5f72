// SPDX-License-Identifier: GPL-3.0-or-later
// snip-client: the screenshot controller with its real X11 stills, Qt
// overlays and clipboard, for the end-to-end tests. Reads one command a
// line from the FIFO named by --commands: "region", "full", "last", and
// "window" (the application's own window capture); "focus-begin" and
// "focus-end" open and close the focus bracket around the editor as an
// editor's opening and closing do, and "active" asks it for the active
// window. Prints what happens, one line each:
//   bar X Y                  the action bar's top-left corner (global)
//   button NAME X Y          the centre of each bar button (global)
//   remembered W H           a finished capture's size
//   saved PATH               a capture written into --folder (PNG)
//   sound success|failure    the feedback sounds
//   access                   a still failed
//   editor closed            an editor window closed
//   window W H | window none a window capture ("window") ended, with the
//                            picked window's picture of W × H pixels
//                            (presented then as any capture) or with none
//   focus began              the bracket's opening has returned
//   active ID | active none  the active window as the bracket knows it
//   settings showing         the settings window is about to be shown
//                            again, before the toolkit maps it
//   held N ms                before "focus began", and before "settings
//                            showing" or at the end of "focus-end": how
//                            long the command held the main thread
//                            (tests/Support/HeldTime.h)
//   settled                  a message of type _TERVALIN_SETTLE came to the
//                            settings window, every event before it has
//                            been handled and every request answered
// Options: --folder DIR (saving on), --copy yes, --cursor yes,
// --settings-window yes (an ordinary window of ours, titled "Settings",
// shown from the start). Pin and Edit work as in the application: pins,
// the screenshot editor, and the focus bracket around it.

#include "tests/Support/HeldTime.h"
#include "tests/Support/SettleReport/SettleReport.h"
#include "tests/Tervalin/Capture/EndToEnd/CommandLines.h"

#include "Tervalin/App/Views/CaptureAssembly.h"
#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/SnippingController.h"
#include "Tervalin/Capture/ScreenshotFocusController.h"
#include "Tervalin/Capture/Views/EditorHandoffOpening.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Capture/Views/PinnedScreenshots.h"
#include "Tervalin/Capture/Views/QtFocusWindows.h"
#include "Tervalin/Capture/Views/QtSnipOverlays.h"
#include "Tervalin/Capture/Views/QtSnipScreens.h"

#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "Tervalin/Editor/Views/QtEditorWindows.h"

#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtPasteboard.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace tervalin::app;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ClientHost final : public SnipHost {
public:
    void requestScreenRecordingAccess() override { say("access"); }
    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot&, const std::filesystem::path&) override
    {
        return std::nullopt;
    }
    bool copyToClipboard() const override { return copy; }
    bool saveToFile() const override { return !folder.empty(); }
    bool captureCursor() const override { return cursor; }
    bool hideDesktopIcons() const override { return false; }
    void setLastScreenshot(platform::SharedImage image) override
    {
        say("remembered " + std::to_string(image->width) + " " + std::to_string(image->height));
    }
    void setActiveHistoryEntry(std::optional<std::string> id) override { active = std::move(id); }
    std::optional<std::string> activeHistoryEntry() const override { return active; }
    void saveScreenshotToDefaultFolder(EncodedScreenshot& capture) override
    {
        const auto& png = capture.png();
        if (!png)
            return;
        const auto path = folder / ("shot-" + std::to_string(++saved) + ".png");
        std::ofstream(path, std::ios::binary) << *png;
        say("saved " + path.string());
    }
    void promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture) override
    {
        if (!folder.empty())
            saveScreenshotToDefaultFolder(*capture);
    }
    void playSuccessSound() override { say("sound success"); }
    void playFailureSound() override { say("sound failure"); }

    bool copy = false;
    bool cursor = false;
    std::filesystem::path folder;
    std::optional<std::string> active;
    int saved = 0;
};

// Tells where the bar and its buttons are, once shown.
class TellingOverlays final : public SnipOverlays {
public:
    class Overlay final : public SnipOverlay {
    public:
        explicit Overlay(std::unique_ptr<SnipOverlay> inner) : inner_(std::move(inner)) {}
        vantrel::core::Size actionBarSize() const override { return inner_->actionBarSize(); }
        void showActionBar(vantrel::core::Point origin, SnipActions actions) override
        {
            inner_->showActionBar(origin, std::move(actions));
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || window->windowTitle() != QtSnipOverlays::windowTitle)
                    continue;
                // In the X server's pixels, as the overlay counts.
                const QPoint corner = platform::deviceGeometry(*window).topLeft();
                say("bar " + std::to_string(corner.x() + static_cast<int>(origin.x)) + " "
                    + std::to_string(corner.y() + static_cast<int>(origin.y)));
                // Inside one window Qt's units and the pixels keep one ratio.
                const double scale = window->devicePixelRatioF();
                for (const char* name : {"Edit", "Copy", "Save", "Pin", "Cancel"})
                    if (auto* button = window->findChild<QWidget*>(QString::fromLatin1(name))) {
                        const QPoint inside = button->mapTo(window, button->rect().center());
                        const QPoint centre = corner + QPoint(static_cast<int>(inside.x() * scale),
                                                              static_cast<int>(inside.y() * scale));
                        say(std::string("button ") + name + " " + std::to_string(centre.x()) + " "
                            + std::to_string(centre.y()));
                    }
            }
        }

    private:
        std::unique_ptr<SnipOverlay> inner_;
    };

    std::unique_ptr<SnipOverlay> showSelection(const vantrel::core::Rect& screen, platform::SharedImage still,
                                               SelectionFinished finished, Callbacks callbacks) override
    {
        return wrap(inner_.showSelection(screen, std::move(still), std::move(finished), std::move(callbacks)));
    }
    std::unique_ptr<SnipOverlay> showStill(const vantrel::core::Rect& screen, platform::SharedImage still,
                                           Callbacks callbacks) override
    {
        return wrap(inner_.showStill(screen, std::move(still), std::move(callbacks)));
    }
    std::unique_ptr<SnipOverlay> showPresented(const vantrel::core::Rect& screen, platform::SharedImage image,
                                               const vantrel::core::Rect& frame, Callbacks callbacks) override
    {
        return wrap(inner_.showPresented(screen, std::move(image), frame, std::move(callbacks)));
    }

private:
    static std::unique_ptr<SnipOverlay> wrap(std::unique_ptr<SnipOverlay> overlay)
    {
        return overlay ? std::make_unique<Overlay>(std::move(overlay)) : nullptr;
    }
    QtSnipOverlays inner_;
};

// The bracket's command given last, from its start on.
tervalin::testing::HeldTime commandHeld;

void sayHeld()
{
    if (const auto held = commandHeld.takeLine())
        say(*held);
}

class ShowReport final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            sayHeld();
            say("settings showing");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // As in the application: closing the editor does not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::QtScheduler scheduler;
    auto host = std::make_shared<ClientHost>();
    std::string commands;
    bool settingsWindow = false;
    const QStringList arguments = QApplication::arguments();
    for (int at = 1; at + 1 < arguments.size(); at += 2) {
        const std::string value = arguments[at + 1].toStdString();
        if (arguments[at] == "--commands")
            commands = value;
        else if (arguments[at] == "--folder")
            host->folder = value;
        else if (arguments[at] == "--copy")
            host->copy = value == "yes";
        else if (arguments[at] == "--cursor")
            host->cursor = value == "yes";
        else if (arguments[at] == "--settings-window")
            settingsWindow = value == "yes";
    }
    const auto connection = platform::X11Connection::open();
    platform::X11DisplayStills stills(connection);
    QtSnipScreens screens;
    TellingOverlays overlays;
    platform::QtPasteboard pasteboard;
    platform::QtImageCoding codec;
    PinnedScreenshotController pins;
    const auto registry = std::make_shared<ScreenshotEditorRegistry>();
    QtEditorWindowMaker windowMaker;
    EditorServices editorServices;
    editorServices.main = scheduler.mainQueue();
    editorServices.pasteboard = &pasteboard;
    editorServices.images = &codec;
    ScreenshotEditorController editor(registry, windowMaker, scheduler.mainQueue(),
                                      scheduler.makeSerialQueue("snip-client.editor"), nullptr, editorServices);
    QtFocusWindows focusWindows(registry);
    ScreenshotFocusController focus(focusWindows, scheduler.mainQueue());
    auto controller = std::make_shared<SnippingController>(
        host, SnippingController::Services{
                  scheduler.mainQueue(), stills, screens, overlays, pasteboard, codec, nullptr, {},
                  [&editor](EditorHandoff handoff) {
                      EditorOpening opening = editorOpening(std::move(handoff), editorScreenScale());
                      editor.open(std::make_shared<EditorWindowSession>(), std::move(opening.image),
                                  std::move(opening.title), std::move(opening.actions));
                  },
                  [&pins](platform::SharedImage image) { pins.pin(std::move(image)); },
                  [&focus] { focus.begin(); },
                  [&focus] {
                      say("editor closed");
                      focus.end();
                  },
                  {}});
    // The window capture as the application puts it together.
    const auto assembly = CaptureAssembly::make(CaptureAssembly::Parts{scheduler, {}, nullptr, nullptr});
    std::shared_ptr<WindowCaptureControlling> windowCapture;
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Settings"));
    settings.resize(500, 300);
    settings.move(900, 100);
    if (settingsWindow)
        settings.show();
    ShowReport showReport;
    settings.installEventFilter(&showReport);
    tervalin::testing::SettleReport settleReport(
        [&settings] { return static_cast<xcb_window_t>(settings.internalWinId()); });
    application.installNativeEventFilter(&settleReport);

    const int fifo = tervalin::testing::openCommandFifo(commands);
    if (fifo < 0)
        return 1;
    tervalin::testing::CommandLines lines(fifo, [&](const std::string& command) {
        if (!controller)
            return;
        if (command == "region")
            controller->startRegionSnip();
        else if (command == "full")
            controller->captureFullScreenUnderPointer();
        else if (command == "last")
            controller->captureLastRegion();
        else if (command == "window" && assembly) {
            windowCapture = assembly->makeWindowCaptureController();
            windowCapture->start([&](CaptureImage image) {
                const platform::SharedImage pixels = pixelsOf(image);
                say(pixels ? "window " + std::to_string(pixels->width) + " " + std::to_string(pixels->height)
                           : std::string("window none"));
                if (pixels && controller)
                    controller->presentCapture(std::move(image));
                windowCapture.reset();
            });
        } else if (command == "drop")
            controller.reset();
        else if (command == "focus-begin") {
            commandHeld.start();
            focus.begin();
            sayHeld();
            say("focus began");
        } else if (command == "focus-end") {
            commandHeld.start();
            focus.end();
            sayHeld();
        }
        else if (command == "active") {
            const auto active = focusWindows.activeWindow();
            say(active ? "active " + std::to_string(*active) : std::string("active none"));
        }
    });
    say("ready");
    return QApplication::exec();
}
