// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/ProcessBackends.h"

#include "Platform/Desktop/DesktopChoice.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Desktop/x11/X11FocusedWindowClass.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Desktop/x11/X11Workspace.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/HID/sim/SimHIDSystem.h"
#include "Platform/HID/x11/X11HIDSystem.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"
#include "Platform/WindowManagerKeys/x11/X11OpenboxReads.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <system_error>

namespace tervalin::input_agent {

namespace {

ProcessBackends::Desktop simulatedDesktop(std::string description)
{
    auto trust = std::make_shared<platform::SimProcessTrust>(true, true);
    ProcessBackends::Desktop desktop;
    desktop.input = std::make_unique<platform::SimInputSystem>(trust);
    desktop.workspace = std::make_unique<platform::SimWorkspace>();
    desktop.hid = std::make_unique<platform::SimHIDSystem>();
    desktop.trust = std::move(trust);
    desktop.description = std::move(description);
    return desktop;
}

// End-to-end tests wedge the thread that reads the input right after it
// takes the keyboard for a hold (TERVALIN_TEST_HOLD_STALL="<ms> <mode>",
// the mode "lock", "whole" or "keys", see X11InputOptions), as a bug or a
// stopped process would: what the agent and the application do then is
// what they test. Only a test build reads it.
platform::X11InputOptions::HoldStall testHoldStall()
{
#ifdef TERVALIN_TEST_HOOKS
    using Mode = platform::X11InputOptions::HoldStall::Mode;
    const char* value = std::getenv("TERVALIN_TEST_HOLD_STALL");
    if (value == nullptr)
        return {};
    std::istringstream fields(value);
    long milliseconds = 0;
    std::string mode;
    if (!(fields >> milliseconds >> mode) || milliseconds <= 0)
        return {};
    const std::chrono::milliseconds length(milliseconds);
    if (mode == "lock")
        return {length, Mode::holdingTheLock};
    if (mode == "whole")
        return {length, Mode::wholeStream};
    if (mode == "keys")
        return {length, Mode::wholeStreamServerLetGo};
    return {};
#else
    return {};
#endif
}

// End-to-end tests have a keyboard press the key whose virtual key code
// TERVALIN_TEST_CHORD_PROBE_KEY_AMID names in the middle of a look at who
// else holds the chords the agent takes, once the modifiers of one such chord
// of it are held, as a user may type the chord just then: it must reach the
// agent as at any other moment. Only a test build reads it.
platform::X11KeyChordProbe::TestHooks testChordProbeHooks()
{
    platform::X11KeyChordProbe::TestHooks hooks;
#ifdef TERVALIN_TEST_HOOKS
    const char* value = std::getenv("TERVALIN_TEST_CHORD_PROBE_KEY_AMID");
    std::uint16_t keyCode = 0;
    if (value != nullptr && std::from_chars(value, value + std::strlen(value), keyCode).ec == std::errc())
        hooks.keyAmid = keyCode;
#endif
    return hooks;
}

ProcessBackends::Desktop chooseDesktop(const ProcessBackends::DisplayLost& displayLost)
{
    if (platform::demoDesktopRequested())
        return simulatedDesktop("the simulated desktop");
    try {
        // Every backend opens its own connection; the first proves that the
        // display answers at all, within a limit.
        const auto probe = platform::X11Connection::open({}, std::chrono::seconds(3));
        ProcessBackends::Desktop desktop;
        desktop.trust = std::make_shared<platform::X11ProcessTrust>(probe->displayName());
        desktop.input = std::make_unique<platform::X11InputSystem>(
            probe->displayName(), desktop.trust, platform::X11InputSystem::defaultTapTimeout,
            platform::X11InputOptions{true, platform::X11OwedKeysRecord::pathFor(probe->displayName()), testHoldStall()});
        // The frontmost application and the readings of openbox are both
        // told by the root window's properties: one connection hears them.
        const auto rootEvents =
            std::make_shared<platform::X11EventPump>(platform::X11Connection::open(probe->displayName()));
        desktop.workspace = std::make_unique<platform::X11Workspace>(rootEvents, nullptr);
        desktop.hid = std::make_unique<platform::X11HIDSystem>(probe->displayName());
        desktop.description = "the X display " + probe->displayName();
        desktop.chordProbe = std::make_unique<platform::X11KeyChordProbe>(
            probe->displayName(), std::make_shared<platform::X11OpenboxReads>(probe), rootEvents,
            testChordProbeHooks());
        desktop.focusedWindow = std::make_unique<platform::X11FocusedWindowClass>(probe);
        desktop.displayWatch = std::make_unique<platform::X11DisplayWatch>(
            probe, [displayLost, display = probe->displayName()] { displayLost(display); });
        return desktop;
    } catch (const platform::X11Error& error) {
        throw platform::NoDisplayError(error.what());
    }
}

} // namespace

ProcessBackends::ProcessBackends(platform::ThreadScheduler& scheduler, DisplayLost displayLost)
    : scheduler_(scheduler), fileManager_(std::make_shared<platform::LinuxFileManager>()),
      notify_(platform::userRuntimeDirectory()), desktop_(chooseDesktop(displayLost)),
      accessibility_(desktop_.trust, *desktop_.workspace)
{
    vantrel::core::VantrelLogger::inputAgent().notice("InputAgent runs on " + desktop_.description);
}

ProcessBackends::~ProcessBackends() = default;

InputAgentBackends ProcessBackends::backends()
{
    auto environment = vantrel::ipc::AgentIPCEnvironment::current();
    auto windowAgentLines = windowAgentClients(environment);
    return InputAgentBackends{scheduler_,
                              fileManager_,
                              notify_,
                              *desktop_.input,
                              *desktop_.workspace,
                              *desktop_.trust,
                              accessibility_,
                              windowServer_,
                              *desktop_.hid,
                              wakeNotices_,
                              displays_,
                              std::move(environment),
                              std::move(windowAgentLines),
                              desktop_.chordProbe.get(),
                              desktop_.focusedWindow.get()};
}

} // namespace tervalin::input_agent
