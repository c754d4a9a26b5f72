// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/IPC/PeerRequirement.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace platform::ipc {
class Listener;
}

namespace tervalin::app {

// Where the running copy on one X display is found, and who may ask it.
struct RunningCopyAddress {
    // "<runtime folder>/application-<host>:<display number>.socket", the
    // host empty for a local display: every name of one display (":0",
    // ":0.0", "unix:0") gives the same socket, and another display another
    // one. No display (another platform than X11) gives
    // "application.socket".
    std::filesystem::path socket;
    // The application program of this installation, checked as the agents
    // check their peers.
    platform::ipc::PeerRequirement peers;

    static RunningCopyAddress forDisplay(const vantrel::ipc::AgentIPCEnvironment& environment,
                                         std::string_view display);
};

// The user's one running copy of the application on one X display. While
// this object lives, this process is that copy: no other process of the
// user's holds it for the display, and none can take it until this object
// goes or the process ends (a copy that crashed lets go of it with its
// last breath; its socket file left behind is replaced). It does not keep
// a copy on another display from running.
//
// A later start finds it through its socket and asks it to show its
// settings window (see handOverToRunningCopy).
class RunningCopy {
public:
    // What a later start calls. Answered true once the window is shown; at
    // once with `startingAnswer` while this copy is still starting, the
    // window then shown once it serves; false once it has stopped serving,
    // as it quits.
    static constexpr std::string_view showSettingsCall = "showSettingsWindow";
    static constexpr std::string_view startingAnswer = "starting";

    // Becomes the running copy, or returns none when a living copy already
    // is. Throws platform::ipc::ListenError when the socket cannot be made.
    static std::unique_ptr<RunningCopy> claim(const RunningCopyAddress& address);

    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // From now on `show` runs on `queue` for each request, and once for
    // the requests that came before, which were told that this copy starts.
    // Once the subscription ends (on the queue's thread), requests are
    // answered false without it.
    platform::Subscription serveShowSettings(std::shared_ptr<platform::Queue> queue, std::function<void()> show);
    // This copy quits: from now on requests are answered false, also while
    // it has not served yet, and a window that earlier requests were
    // promised is not shown. Any thread.
    void stopServing();

private:
    struct Requests;
    RunningCopy(std::shared_ptr<Requests> requests, std::unique_ptr<platform::ipc::Listener> listener);

    std::shared_ptr<Requests> requests_;
    std::unique_ptr<platform::ipc::Listener> listener_;
};

} // namespace tervalin::app
