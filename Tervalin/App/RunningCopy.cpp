// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RunningCopy.h"

#include "Platform/IPC/Listener.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace tervalin::app {

namespace {

namespace ipc = platform::ipc;

// Longer names (a remote display's long host name) are cut to a digest, so
// that the socket's path stays short enough to bind.
constexpr std::size_t longestDisplayKey = 48;

std::string digest(std::string_view text)
{
    // FNV-1a: the same name gives the same digest in every build, so that
    // an older and a newer program find each other.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (int shift = 60; shift >= 0; shift -= 4)
        hex += digits[(hash >> shift) & 0xf];
    return hex;
}

// "<host>:<display number>" of an X display's name, the host empty for a
// local one; none when the name is empty or not an X display's name.
std::optional<std::string> displayKey(std::string_view display)
{
    if (display.empty())
        return std::nullopt;
    const std::string name(display);
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    if (xcb_parse_display(name.c_str(), &host, &number, &screen) == 0)
        return std::nullopt;
    std::string hostName = host != nullptr ? host : "";
    std::free(host);
    if (hostName == "unix")
        hostName.clear();
    std::string key;
    for (const char c : hostName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                        || c == '-' || c == '_';
        key += plain ? c : '_';
    }
    key += ":" + std::to_string(number);
    if (key.size() > longestDisplayKey)
        return digest(key);
    return key;
}

} // namespace

RunningCopyAddress RunningCopyAddress::forDisplay(const vantrel::ipc::AgentIPCEnvironment& environment,
                                                  std::string_view display)
{
    const auto key = displayKey(display);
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
