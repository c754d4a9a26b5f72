// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/ProcessBackends.h"

#include "Platform/Capture/sim/SimWindowCapture.h"
#include "Platform/Desktop/DesktopChoice.h"
#include "Platform/Desktop/sim/SimDemoDesktop.h"
#include "Platform/Desktop/sim/SimDesktop.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Permissions/linux/LinuxPermissionServices.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"
#include "Platform/UI/x11/X11GlobalEventMonitors.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11DisplayWatch.h"
#include "Platform/X11/X11Error.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <chrono>
#include <thread>

namespace tervalin::window_agent {

namespace {

// Builds the set of platform services the agent runs on, either simulated or on an X display, and
// hands them out as one bundle of interfaces. The choice is made once, in the constructor, and
// kept in a Desktop that holds exactly one of the two desktops; the bundle is later filled
// according to which one is there. Within a Desktop the parts depend on each other: trust is
// shared by the desktop and the input, and the simulated capture and the X event monitors are
// built on the desktop, so they come after it.
ProcessBackends::Desktop simulatedDesktop(platform::Scheduler& scheduler, std::string description)
{
    auto trust = std::make_shared<platform::SimProcessTrust>(true, true);
    ProcessBackends::Desktop desktop;
    desktop.permissions = std::make_unique<platform::SimPermissionServices>();
    desktop.simulated = std::make_unique<platform::SimDesktop>(trust);
    platform::populateDemoDesktop(*desktop.simulated);
    desktop.capture = std::make_unique<platform::SimWindowCapture>(*desktop.simulated, scheduler);
    auto input = std::make_unique<platform::SimInputSystem>(trust);
    // Taken before the move below empties the local pointer. The object itself stays where it is,
    // so the address remains good for as long as the Desktop owns the input.
    desktop.pointer = input.get();
    desktop.input = std::move(input);
    // Moved last, because the simulated desktop and input above are built from the same trust
    // object.
    desktop.trust = std::move(trust);
    desktop.eventMonitors = std::make_unique<platform::SimGlobalEventMonitors>(scheduler);
    desktop.description = std::move(description);
    return desktop;
}

ProcessBackends::Desktop chooseDesktop(platform::Scheduler& scheduler, const ProcessBackends::DisplayLost& displayLost,
                                       ProcessBackends::ScaleOf scaleOf)
{
    // Decided before any X call, so a demo run needs no display. The scale function goes unused in
    // that case.
    if (platform::demoDesktopRequested())
        return simulatedDesktop(scheduler, "the simulated desktop");
    try {
        // Every backend opens its own connection; the first proves that the
        // display answers at all, within a limit.
        const auto probe = platform::X11Connection::open({}, std::chrono::seconds(3));
        const auto& display = probe->displayName();
        ProcessBackends::Desktop desktop;
        desktop.trust = std::make_shared<platform::X11ProcessTrust>(display);
        // Asked once, and again at each screen-capture request: nothing in
        // the agent waits for the answer to change by itself, and a display
        // asked every second would wake the agent every second.
        desktop.permissions = std::make_unique<platform::LinuxPermissionServices>(
            display, platform::X11CaptureWatch::Timing{.interval = std::nullopt});
        // The X desktop supplies its own window capture, so the capture member stays null on this
        // path.
        desktop.x11 =
            std::make_unique<platform::X11Desktop>(display, desktop.trust, std::nullopt, std::move(scaleOf));
        auto input = std::make_unique<platform::X11InputSystem>(display, desktop.trust);
        desktop.pointer = input.get();
        desktop.input = std::move(input);
        // Uses the event pump of the X desktop, which must therefore exist already. Members are
        // destroyed in reverse order of declaration, so the monitors go before the desktop that
        // feeds them.
        desktop.eventMonitors = std::make_unique<platform::X11GlobalEventMonitors>(desktop.x11->eventPump(),
                                                                                     scheduler.mainQueue());
        desktop.description = "the X display " + display;
        // The watch gets the probe connection itself. The callback captures copies of the handler
        // and the display name, since both are references here and it is called after this
        // function has returned.
        desktop.displayWatch =
            std::make_unique<platform::X11DisplayWatch>(probe, [displayLost, display] { displayLost(display); });
        return desktop;
    } catch (const platform::X11Error& error) {
        // Covers the whole block, not just the probe: an X error while a later backend is built
        // also ends as a missing display, and the parts built so far are released. Other
        // exceptions pass through unchanged.
        throw platform::NoDisplayError(error.what());
    }
}

} // namespace

// Members are set up in declaration order, so a failure to prepare notifications throws before the
// desktop is chosen or an X display contacted.
ProcessBackends::ProcessBackends(platform::Scheduler& scheduler, DisplayLost displayLost, ScaleOf scaleOf)
    : scheduler_(scheduler), fileManager_(std::make_shared<platform::LinuxFileManager>()),
      notify_(platform::userRuntimeDirectory()), desktop_(chooseDesktop(scheduler, displayLost, std::move(scaleOf)))
{
    vantrel::core::VantrelLogger::windowAgent().notice("WindowAgent runs on " + desktop_.description);
}

// Defined here because the header only declares the desktop and watch classes, and deleting them
// through their owning pointers needs the full types.
ProcessBackends::~ProcessBackends() = default;

WindowAgentBackends ProcessBackends::backends()
{
    // Null means the X desktop is in use. The branches below rely on one of the two being set and
    // test only this pointer.
    auto* sim = desktop_.simulated.get();
    auto& x11 = desktop_.x11;
    // The bundle refers to objects owned by this instance, which has to outlive its users. The
    // casts give both branches of a choice the same interface type. The pause blocks the calling
    // thread for the whole duration.
    return WindowAgentBackends{
        .scheduler = scheduler_,
        .fileManager = fileManager_,
        .notify = notify_,
        .trust = *desktop_.trust,
        .permissions = *desktop_.permissions,
        .accessibility = sim ? static_cast<platform::Accessibility&>(sim->accessibility()) : x11->accessibility(),
        .windowServer = sim ? static_cast<const platform::WindowServerList&>(sim->windowServer()) : x11->windowServer(),
        .workspace = sim ? static_cast<platform::Workspace&>(sim->workspace()) : x11->workspace(),
        .applications = sim ? static_cast<platform::ApplicationControl&>(*sim) : x11->applications(),
        .launcher = sim ? static_cast<platform::ApplicationLauncher&>(*sim) : x11->launcher(),
        .displays = sim ? static_cast<const platform::DisplayList&>(sim->displays()) : x11->displays(),
        .input = *desktop_.input,
        .pointer = *desktop_.pointer,
        .capture = sim ? *desktop_.capture : x11->capture(),
        .eventMonitors = *desktop_.eventMonitors,
        .pause = [](platform::Duration duration) { std::this_thread::sleep_for(duration); },
        .ipcEnvironment = vantrel::ipc::AgentIPCEnvironment::current(),
    };
}

} // namespace tervalin::window_agent
