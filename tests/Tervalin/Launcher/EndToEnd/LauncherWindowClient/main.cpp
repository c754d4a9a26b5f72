// SPDX-License-Identifier: GPL-3.0-or-later
// launcher-window-client: the launcher's window as the application makes
// it on the X display, for the end-to-end tests of what its making and its
// first showing wait on: the application's settings model in Windows mode,
// on a simulated session of agents, and no desktop applications. Its files
// go where HOME and XDG_* say. Reads one command a line from the FIFO named
// by --commands:
//   make      makes the window, as the application does on first use;
//             prints "made" once that has returned, or "failed WHAT" when
//             it threw
//   present   asks the window to show on the display under the pointer, as
//             the launcher's key does; prints "presented" once that has
//             returned, or "no window" before a window was made
// Before "made" and "presented" it prints "held <n> ms": how long the
// command held the main thread (tests/Support/HeldTime.h).
// Prints "ready" once the server has answered all that the start asked of
// it: a server stopped with an answer half written leaves libxcb holding
// the toolkit's connection until the rest comes.

#include "tests/Tervalin/App/Support/AppWorld.h"
#include "tests/Tervalin/App/Support/SimAgents.h"
#include "tests/Support/HeldTime.h"
#include "tests/Tervalin/Capture/EndToEnd/CommandLines.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/Views/QtLauncherWindow.h"

#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/UI/QtScheduler.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

using namespace tervalin::app;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void roundTrip()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::string commands;
    const QStringList arguments = QApplication::arguments();
    for (int at = 1; at + 1 < arguments.size(); at += 2)
        if (arguments[at] == "--commands")
            commands = arguments[at + 1].toStdString();

    platform::QtScheduler scheduler;
    const auto files = std::make_shared<platform::LinuxFileManager>();
    platform::SimNotify notify(std::make_shared<platform::SimNotifyBus>());
    platform::NotificationCenter center;
    platform::Defaults defaults("com.caldremon.tervalin", files);
    testing::SimAgents agents{scheduler.mainQueue()};
    const auto configURL = vantrel::core::AppGroupConfig::configURL(*files);
    VantrelSettingsModel model(std::make_shared<vantrel::core::FileConfigStore>(configURL, files),
                               AppBackends{scheduler, files, notify, center, defaults, agents.launch,
                                           std::make_shared<testing::FixedPermissions>(), agents.connections(),
                                           AppProgramFolder(), configURL, "Debian GNU/Linux", "x86_64"},
                               {});
    vantrel::core::VantrelConfig config = model.config.get();
    config.windowsMode = true;
    model.updateConfig(std::move(config));
    platform::SimApplicationLookup applications;

    std::unique_ptr<QtLauncherWindow> window;
    const int fifo = tervalin::testing::openCommandFifo(commands);
    if (fifo < 0)
        return 1;
    tervalin::testing::HeldTime held;
    const auto sayHeld = [&held] {
        if (const auto line = held.takeLine())
            say(*line);
    };
    tervalin::testing::CommandLines lines(fifo, [&](const std::string& command) {
        held.start();
        if (command == "make") {
            try {
                window = std::make_unique<QtLauncherWindow>(
                    model, QtLauncherWindow::Parts{scheduler, center, applications,
                                                   [](std::optional<SettingsSection>) {}});
                sayHeld();
                say("made");
            } catch (const std::exception& error) {
                say(std::string("failed ") + error.what());
            }
        } else if (command == "present") {
            if (!window) {
                say("no window");
                return;
            }
            window->present(std::nullopt);
            sayHeld();
            say("presented");
        }
    });
    QTimer::singleShot(0, [] {
        roundTrip();
        say("ready");
    });
    const int status = QApplication::exec();
    window.reset();
    return status;
}
