// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RunningCopyHandOver.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/IPC/Connection.h"

#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace tervalin::app {

namespace {

namespace ipc = platform::ipc;
using Clock = std::chrono::steady_clock;

// How long a later start waits for the running copy. A copy that is still
// starting says so at once, so this is the limit for one that is up: its
// main thread shows the window between its other work.
constexpr std::chrono::seconds handOverLimit{20};
// How often a copy that does not listen yet is dialled.
constexpr std::chrono::milliseconds redialInterval{50};

} // namespace

HandOver askRunningCopyToShowSettings(const RunningCopyAddress& address, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const auto replies = std::make_shared<platform::SerialQueueThread>("com.caldremon.tervalin.app.hand-over");
    for (;;) {
        const auto refused = std::make_shared<std::optional<ipc::PeerVerdict>>();
        ipc::Connection::Events events;
        events.listenerRefused = [refused](const ipc::PeerVerdict& verdict) { *refused = verdict; };
        const auto connection = ipc::Connection::open(address.socket, address.peers, replies, std::move(events));
        // A copy that closed on us before we had looked at it refused this
        // program: that says nothing of which program it is.
        if (*refused && (*refused)->gone)
            return {};
        if (*refused)
            return {HandOver::Outcome::notOurs, (*refused)->executable};
        if (!connection->isClosed()) {
            const auto answer = std::make_shared<std::promise<std::optional<ipc::WireValue>>>();
            std::future<std::optional<ipc::WireValue>> answered = answer->get_future();
            connection->call(std::string(RunningCopy::showSettingsCall), {},
                             [answer](std::optional<ipc::WireValue> value) { answer->set_value(std::move(value)); });
            if (answered.wait_until(deadline) != std::future_status::ready)
                return {};
            const std::optional<ipc::WireValue> value = answered.get();
            if (value == std::optional<ipc::WireValue>(true))
                return {HandOver::Outcome::shown, {}};
            if (value == std::optional<ipc::WireValue>(std::string(RunningCopy::startingAnswer)))
                return {HandOver::Outcome::starting, {}};
            if (value == std::optional<ipc::WireValue>(false))
                return {HandOver::Outcome::quitting, {}};
            return {};
        }
        if (Clock::now() + redialInterval >= deadline)
            return {};
        std::this_thread::sleep_for(redialInterval);
    }
}

std::optional<std::string> handOverProblem(const HandOver& handOver)
{
    switch (handOver.outcome) {
    case HandOver::Outcome::shown:
    case HandOver::Outcome::starting:
        return std::nullopt;
    case HandOver::Outcome::quitting:
        return "Tervalin is quitting on this display: start it again once it has ended.";
    case HandOver::Outcome::notOurs:
        return "Tervalin already runs on this display from another installation (" + handOver.runningProgram
             + "): quit that one first.";
    case HandOver::Outcome::noAnswer:
        break;
    }
    return "Tervalin already runs on this display but did not answer: quit it from its tray menu, or end it in a "
           "task manager, and start it again.";
}

std::optional<std::string> handOverNote(const HandOver& handOver)
{
    if (handOver.outcome != HandOver::Outcome::starting)
        return std::nullopt;
    return "Tervalin is still starting on this display: its settings window opens once it is ready.";
}

int handOverToRunningCopy(const RunningCopyAddress& address, bool background)
{
    if (background)
        return 0;
    const HandOver handOver = askRunningCopyToShowSettings(address, handOverLimit);
    // Flushed here: the process ends without flushing what stdio holds.
    if (const auto note = handOverNote(handOver)) {
        std::fputs((*note + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    const auto problem = handOverProblem(handOver);
    if (!problem)
        return 0;
    std::fputs((*problem + "\n").c_str(), stderr);
    return 1;
}

} // namespace tervalin::app
