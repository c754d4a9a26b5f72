// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RunningCopy.h"

#include "Platform/IPC/Listener.h"
#include "Platform/X11/X11DisplayKey.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"

#include <mutex>
#include <string>
#include <vector>

namespace tervalin::app {

namespace {

namespace ipc = platform::ipc;

} // namespace

RunningCopyAddress RunningCopyAddress::forDisplay(const vantrel::ipc::AgentIPCEnvironment& environment,
                                                  std::string_view display)
{
    const auto key = platform::x11DisplayKey(display);
    return {ipc::serviceSocketPath(environment.runtimeDirectory,
                                   key ? "application-" + *key + ".socket" : std::string("application.socket")),
            environment.requirement({std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp)})};
}

struct RunningCopy::Requests : std::enable_shared_from_this<Requests> {
    std::mutex mutex;
    std::shared_ptr<platform::Queue> queue;
    std::function<void()> show;
    bool ended = false;
    std::vector<ipc::Responder> waiting;

    // With the mutex held.
    void post(ipc::Responder responder)
    {
        queue->async([self = shared_from_this(), responder = std::move(responder)] {
            std::function<void()> current;
            {
                std::lock_guard lock(self->mutex);
                current = self->show;
            }
            if (current)
                current();
            responder.reply(static_cast<bool>(current));
        });
    }

    void take(ipc::Responder responder)
    {
        std::lock_guard lock(mutex);
        if (ended)
            responder.reply(false);
        else if (queue)
            post(std::move(responder));
        else
            waiting.push_back(std::move(responder));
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
            if (call.selector != showSettingsCall || !call.values.empty())
                return "unknown call " + call.selector;
            requests->take(std::move(responder));
            return {};
        },
        std::move(events));
    try {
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

RunningCopy::~RunningCopy() = default;

platform::Subscription RunningCopy::serveShowSettings(std::shared_ptr<platform::Queue> queue,
                                                      std::function<void()> show)
{
    std::lock_guard lock(requests_->mutex);
    requests_->queue = std::move(queue);
    requests_->show = std::move(show);
    for (ipc::Responder& responder : requests_->waiting)
        requests_->post(std::move(responder));
    requests_->waiting.clear();
    return platform::Subscription([requests = requests_] {
        std::lock_guard ending(requests->mutex);
        requests->show = nullptr;
        requests->ended = true;
    });
}

} // namespace tervalin::app
