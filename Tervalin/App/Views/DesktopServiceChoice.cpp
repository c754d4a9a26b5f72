// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/DesktopServiceChoice.h"

#include "Tervalin/App/AppProcessBackends.h"

#include "Platform/Desktop/DeferredWindowServerList.h"
#include "Platform/Desktop/DesktopChoice.h"
#include "Platform/Desktop/linux/DesktopEntryCache.h"
#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/Desktop/sim/SimDemoDesktop.h"
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11DisplayList.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowServerList.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Launch/linux/DetachedLaunchControl.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QGuiApplication>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {

// Picks, at the application's start, the implementation behind each desktop service: launching,
// installed applications, the window list and the displays. The demo desktop gets simulated
// applications and neither of the two X11 lists, which also need Qt to run on "xcb". Each function
// hands its result to the caller and keeps nothing, so a second call builds a second service.
// Launching alone ignores the demo setting: the session's own control wins when there is one, else
// a detached one with an empty agent list is made.
std::unique_ptr<platform::LaunchControl> chooseLaunchControl()
{
    if (auto launch = AppProcessBackends::sessionLaunchControl())
        return launch;
    return std::make_unique<platform::DetachedLaunchControl>(
        std::vector<platform::LaunchAgentDescription>{}, platform::userRuntimeDirectory(),
        std::make_shared<platform::LinuxFileManager>(), std::make_shared<platform::LinuxProcessRunner>());
}

// The demo lookup is filled before it is returned and makes no use of the scheduler; only the
// desktop entry cache takes it.
std::unique_ptr<platform::ApplicationLookup> chooseApplicationLookup(platform::Scheduler& scheduler)
{
    if (platform::demoDesktopRequested()) {
        auto demo = std::make_unique<platform::SimApplicationLookup>();
        platform::populateDemoApplications(*demo);
        return demo;
    }
    platform::DesktopEntryCache::Options options;
    // "inode/directory" is the content type of folders, so the alias leads to the application that
    // opens them.
    options.contentTypeAliases = {{"com.apple.finder", "inode/directory"}};
    return std::make_unique<platform::DesktopEntryCache>(scheduler, std::move(options));
}

// Null here means only that the platform does not fit. A display that cannot be reached shows
// later, when the deferred list runs its factory.
std::shared_ptr<const platform::WindowServerList> chooseWindowServer()
{
    if (platform::demoDesktopRequested() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return std::make_shared<platform::DeferredWindowServerList>([]() -> std::unique_ptr<platform::WindowServerList> {
        try {
            // The client list and the application directory share this one connection, opened with
            // three seconds as its limit.
            const auto connection = platform::X11Connection::open({}, std::chrono::seconds(3));
            return std::make_unique<platform::X11WindowServerList>(std::make_shared<platform::X11RunningApplications>(
                std::make_shared<platform::X11ClientList>(connection),
                std::make_shared<platform::X11ApplicationDirectory>(connection)));
        } catch (const platform::X11Error& error) {
            // Only an X11Error becomes a log line and a null list; another exception passes
            // through to whoever triggered the factory.
            vantrel::core::VantrelLogger::app().error(std::string("No window list for the taskbar: ") + error.what());
            return nullptr;
        }
    });
}

// Unlike the window list, this connects during the call itself, on the caller's thread, so a slow
// display delays the caller. A failed connection gives null, just as an unsuitable platform does,
// but is logged.
std::unique_ptr<platform::DisplayList> chooseDisplayList()
{
    if (platform::demoDesktopRequested() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    try {
        const auto connection = platform::X11Connection::open({}, std::chrono::seconds(3));
        return std::make_unique<platform::X11DisplayList>(std::make_shared<platform::X11EventPump>(connection));
    } catch (const platform::X11Error& error) {
        vantrel::core::VantrelLogger::app().error(std::string("No display list for the clipboard panel: ")
                                                  + error.what());
        return nullptr;
    }
}

} // namespace tervalin::app
