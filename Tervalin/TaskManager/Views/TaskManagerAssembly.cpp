// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/TaskManagerAssembly.h"

#include "Tervalin/App/HotKeyCombo.h"
#include "Tervalin/TaskManager/Views/TaskManagerQtWindow.h"

#include "Platform/Desktop/DesktopChoice.h"
#include "Platform/Desktop/x11/X11ApplicationControl.h"
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowRequests.h"
#include "Platform/Desktop/x11/X11Workspace.h"
#include "Platform/HotKeys/x11/X11HotKeys.h"
#include "Platform/ProcessTable/linux/ProcfsProcessTable.h"
#include "Platform/ProcessTable/linux/PidfdProcessControl.h"
#include "Platform/ProcessTable/linux/ProcfsSystemCounters.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QGuiApplication>

#include <unistd.h>

namespace tervalin::app {

// Puts together the X11 and /proc backends and the controller that works on them. Backends owns
// the parts; make fills in those that need an X display, then hands the controller references to
// them and a factory for the window. Since the controller and its windows hold these references,
// Backends must outlive them, and the destructor resets the controller first. The hot key is a
// separate step: registerHotKey is called on an assembly that make returned.
struct TaskManagerAssembly::Backends {
    explicit Backends(platform::Scheduler& scheduler)
        : readings(scheduler.makeSerialQueue("com.caldremon.tervalin.app.process-table")),
          ordering(scheduler.makeSerialQueue("com.caldremon.tervalin.app.process-rows"))
    {
    }

    // Shared with the readings under way, which may outlive the window.
    std::shared_ptr<platform::ProcfsProcessTable> processes = std::make_shared<platform::ProcfsProcessTable>();
    // Held by value and passed to the views by reference, unlike the process table, so these two
    // last exactly as long as Backends.
    platform::PidfdProcessControl control;
    platform::ProcfsSystemCounters counters;
    std::shared_ptr<platform::X11Workspace> workspace;
    std::unique_ptr<platform::X11ApplicationControl> applications;
    std::unique_ptr<platform::X11HotKeys> hotKeys;
    std::shared_ptr<platform::Queue> readings;
    std::shared_ptr<platform::Queue> ordering;
};

std::unique_ptr<TaskManagerAssembly> TaskManagerAssembly::make(platform::Scheduler& scheduler,
                                                               platform::Defaults& defaults,
                                                               std::function<void(std::string_view, bool)> setDockWindow)
{
    // "xcb" is Qt's X11 platform plugin; under another one, such as Wayland's, there is no
    // assembly and the caller gets null.
    if (platform::demoDesktopRequested() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // The default constructor is private, so std::make_unique can't reach it; this static member
    // can.
    std::unique_ptr<TaskManagerAssembly> assembly(new TaskManagerAssembly);
    auto backends = std::make_unique<Backends>(scheduler);
    try {
        const auto connection = platform::X11Connection::open({}, std::chrono::seconds(3));
        // The workspace and the hot keys take the display's name and not the connection. Reading
        // the name from the open connection points them to the same display.
        const std::string display = connection->displayName();
        auto clients = std::make_shared<platform::X11ClientList>(connection);
        auto running = std::make_shared<platform::X11RunningApplications>(
            clients, std::make_shared<platform::X11ApplicationDirectory>(connection));
        backends->applications = std::make_unique<platform::X11ApplicationControl>(
            running, std::make_shared<platform::X11WindowRequests>(clients));
        backends->workspace = std::make_shared<platform::X11Workspace>(display);
        backends->hotKeys = std::make_unique<platform::X11HotKeys>(display);
    } catch (const platform::X11Error& error) {
        // An X11Error from any step above ends here as a log entry and a null result; what was
        // built so far is released on return. Other exceptions pass through to the caller.
        vantrel::core::VantrelLogger::app().error(std::string("No task manager: ") + error.what());
        return nullptr;
    }
    // The factory below keeps this reference after make returns. It stays valid because moving the
    // unique_ptr into backends_ changes the owner, not the address of the object. The scheduler is
    // captured by reference too and must outlive the assembly.
    Backends& parts = *backends;
    assembly->controller_ = std::make_unique<TaskManagerController>(TaskManagerController::Services{
        *parts.workspace, *parts.applications, defaults, *parts.hotKeys, scheduler.mainQueue(),
        std::move(setDockWindow),
        [&scheduler, &parts](TaskManagerWindowEvents& events) -> std::unique_ptr<TaskManagerWindow> {
            return std::make_unique<TaskManagerQtWindow>(
                TaskManagerViewServices{scheduler, parts.workspace, parts.processes, parts.control, parts.counters,
                                        parts.readings, parts.ordering},
                events);
        },
        ::getpid()});
    assembly->backends_ = std::move(backends);
    return assembly;
}

// Defined in this file because destroying backends_ needs the complete Backends type, which the
// header only declares.
TaskManagerAssembly::~TaskManagerAssembly()
{
    // The window and the hot key go before the backends they use.
    controller_.reset();
}

void TaskManagerAssembly::registerHotKey()
{
    TaskManagerController& controller = *controller_;
    // The handler is set before the key is registered, so no press can arrive without one.
    controller.hotKey().onFire = [&controller] { controller.show(); };
    controller.hotKey().registerHotKey(taskManagerHotKey);
}

} // namespace tervalin::app
