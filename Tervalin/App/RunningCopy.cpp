// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RunningCopy.h"

#include "Platform/IPC/Listener.h"
#include "Platform/X11/X11DisplayKey.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"

#include <mutex>
#include <string>
#include <utility>

namespace tervalin::app {

namespace {

namespace ipc = platform::ipc;

} // namespace

// Makes this process the one copy for a display by holding a listening socket, and answers later
// starts that call it. claim() starts the listener, whose handler passes each valid call to the
// shared Requests. Until serveShowSettings gives it a queue, a request is only noted and answered
// as starting; from then on it is posted to that queue and answered once the window was shown.
// Ending the subscription or calling stopServing turns the answers to false for good.
RunningCopyAddress RunningCopyAddress::forDisplay(const vantrel::ipc::AgentIPCEnvironment& environment,
                                                  std::string_view display)
{
    const auto key = platform::x11DisplayKey(display);
    return {ipc::serviceSocketPath(environment.runtimeDirectory,
                                   key ? "application-" + *key + ".socket" : std::string("application.socket")),
            environment.requirement({std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp)})};
}

// Shared by the listener's handler, the RunningCopy, the subscription and the posted work, so each
// can outlive the others. The mutex guards all the fields, as requests and stopServing may come
// from different threads.
struct RunningCopy::Requests : std::enable_shared_from_this<Requests> {
    std::mutex mutex;
    std::shared_ptr<platform::Queue> queue;
    std::function<void()> show;
    bool ended = false;
    // A request came while the copy was starting: the window is shown once
    // it serves.
    bool showWhenServing = false;

    // With the mutex held: `show` runs on the queue unless serving ended
    // meanwhile, and `answer` hears whether it ran.
    void post(std::function<void(bool shown)> answer)
    {
        // `show` is looked up when the work runs, not when it is posted, so a request still
        // waiting when serving ends is answered false.
        queue->async([self = shared_from_this(), answer = std::move(answer)] {
            std::function<void()> current;
            {
                std::lock_guard lock(self->mutex);
                // Copied under the lock and called without it: a `show` that called stopServing
                // would otherwise wait for a mutex its own thread holds.
                current = self->show;
            }
            if (current)
                current();
            answer(static_cast<bool>(current));
        });
    }

    // A later start's request. The copy that is still starting answers at
    // once: its start may take a minute on a slow machine, and the later
    // start would otherwise give up on it and say it is stuck.
    void take(ipc::Responder responder)
    {
        std::lock_guard lock(mutex);
        // Tested before the queue, because the queue stays set after serving has ended.
        if (ended) {
            responder.reply(false);
        } else if (queue) {
            post([responder = std::move(responder)](bool shown) { responder.reply(shown); });
        } else {
            // A flag and not a count: three requests during the start show the window once.
            showWhenServing = true;
            responder.reply(std::string(startingAnswer));
        }
    }
};

std::unique_ptr<RunningCopy> RunningCopy::claim(const RunningCopyAddress& address)
{
    auto requests = std::make_shared<Requests>();
    ipc::Listener::Events events;
    events.peerRefused = [](const ipc::PeerVerdict& verdict) {
        vantrel::core::VantrelLogger::app().error("Refused a later start's request from pid "
                                                  + std::to_string(verdict.pid) + ": " + verdict.reason);
    };
    auto listener = std::make_unique<ipc::Listener>(
        address.socket, address.peers,
        [requests](ipc::Message&& call, ipc::Responder responder) -> std::string {
            // Calls with another name or with any values are turned down here and never reach
            // Requests.
            if (call.selector != showSettingsCall || !call.values.empty())
                return "unknown call " + call.selector;
            requests->take(std::move(responder));
            return {};
        },
        std::move(events));
    try {
        // Only a socket held by a living copy gives none; any other failure leaves claim() as an
        // exception.
        listener->start();
    } catch (const ipc::ServiceInUseError&) {
        return nullptr;
    }
    return std::unique_ptr<RunningCopy>(new RunningCopy(std::move(requests), std::move(listener)));
}

RunningCopy::RunningCopy(std::shared_ptr<Requests> requests, std::unique_ptr<ipc::Listener> listener)
    : requests_(std::move(requests)), listener_(std::move(listener))
{
}

// Defined here because the header only declares Listener, and destroying the unique_ptr needs the
// whole type.
RunningCopy::~RunningCopy() = default;

platform::Subscription RunningCopy::serveShowSettings(std::shared_ptr<platform::Queue> queue,
                                                      std::function<void()> show)
{
    std::lock_guard lock(requests_->mutex);
    // stopServing came first, so `show` is not kept and the subscription returned is empty.
    if (requests_->ended)
        return {};
    requests_->queue = std::move(queue);
    requests_->show = std::move(show);
    // The mutex is still held, as post() requires. Nobody waits for this answer, since those
    // requests were already told that the copy is starting.
    if (std::exchange(requests_->showWhenServing, false))
        requests_->post([](bool) {});
    // Holds Requests itself, so the subscription may end after the RunningCopy is gone.
    return platform::Subscription([requests = requests_] {
        std::lock_guard ending(requests->mutex);
        requests->show = nullptr;
        requests->ended = true;
    });
}

// A `show` that is already running is neither stopped nor waited for; work that has not yet
// fetched it finds none and answers false.
void RunningCopy::stopServing()
{
    std::lock_guard lock(requests_->mutex);
    requests_->show = nullptr;
    requests_->ended = true;
    requests_->showWhenServing = false;
}

} // namespace tervalin::app
