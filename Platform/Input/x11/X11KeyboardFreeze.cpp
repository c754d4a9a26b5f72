// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreeze.h"

#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Reply.h"

#include <xcb/res.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Lets go of the server held by the connection, whatever happens while it is.
class ServerHeld {
public:
    explicit ServerHeld(X11Connection& connection) : connection_(connection) {}
    ~ServerHeld()
    {
        xcb_ungrab_server(connection_.get());
        connection_.flush();
    }
    ServerHeld(const ServerHeld&) = delete;
    ServerHeld& operator=(const ServerHeld&) = delete;

private:
    X11Connection& connection_;
};

} // namespace

X11KeyboardFreeze::X11KeyboardFreeze(const std::string& displayName)
    : connection_(X11Connection::open(displayName))
{
    const auto xinput = announceXInput2(connection_->get());
    if (!xinput)
        throw X11Error("the display offers no XInput 2.2");
    xinputOpcode_ = xinput->majorOpcode;
    pump_ = std::make_unique<X11EventPump>(connection_);
    subscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { onEvent(event); });
    // Both copies of every key: the devices' own and the masters'.
    struct Mask {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(connection_->get(), connection_->root(), 1, &mask.head);
    // A round trip, not a flush: keys typed right after this returns are
    // counted (the server orders requests only within one connection).
    connection_->sync();
}

X11KeyboardFreeze::~X11KeyboardFreeze()
{
    subscription_.cancel();
    pump_.reset();
}

void X11KeyboardFreeze::onEvent(const xcb_generic_event_t& event)
{
    if ((event.response_type & 0x7F) != XCB_GE_GENERIC)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != xinputOpcode_
        || (generic.event_type != XCB_INPUT_RAW_KEY_PRESS && generic.event_type != XCB_INPUT_RAW_KEY_RELEASE))
        return;
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    std::lock_guard lock(mutex_);
    auto& waiting = waiting_[raw.sourceid];
    if (raw.deviceid == raw.sourceid) {
        waiting.push_back(Clock::now());
        if (waiting.size() > mostWaiting)
            waiting.pop_front();
        return;
    }
    // The master's copy of the oldest key of that keyboard. (A repeat the
    // master makes by itself has nothing to match.)
    attached_.insert(raw.sourceid);
    if (!waiting.empty())
        waiting.pop_front();
}

std::optional<Duration> X11KeyboardFreeze::frozenFor()
{
    std::lock_guard lock(mutex_);
    std::optional<Clock::time_point> oldest;
    for (const auto& [device, waiting] : waiting_) {
        if (!waiting.empty() && attached_.contains(device) && (!oldest || waiting.front() < *oldest))
            oldest = waiting.front();
    }
    if (!oldest)
        return std::nullopt;
    return std::chrono::duration_cast<Duration>(Clock::now() - *oldest);
}

int X11KeyboardFreeze::endClientsOf(const std::filesystem::path& program)
{
    xcb_connection_t* c = connection_->get();
    std::vector<std::uint32_t> clients;
    std::vector<ProcessWatch> processes;
    {
        // No other client's request or disconnection is handled while the
        // server is held: a client found is the one killed.
        xcb_grab_server(c);
        const ServerHeld held(*connection_);
        // Every client's process, as the server knows it.
        const xcb_res_client_id_spec_t all{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const auto reply =
            x11Reply(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &all), nullptr));
        const auto found = [&](pid_t pid) {
            const bool known = std::any_of(processes.begin(), processes.end(),
                                           [pid](const ProcessWatch& process) { return process.pid() == pid; });
            if (known)
                return true;
            auto watch = ProcessWatch::openChecked(pid, program, std::nullopt);
            if (watch)
                processes.push_back(std::move(*watch));
            return watch.has_value();
        };
        for (auto it = reply ? xcb_res_query_client_ids_ids_iterator(reply.get()) : xcb_res_client_id_value_iterator_t{};
             it.rem > 0; xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
                && xcb_res_client_id_value_value_length(it.data) > 0
                && found(static_cast<pid_t>(*xcb_res_client_id_value_value(it.data))))
                clients.push_back(it.data->spec.client);
        }
        for (const std::uint32_t client : clients)
            xcb_kill_client(c, client);
    }
    // Done once the server has answered what followed.
    x11Reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!clients.empty()) {
        // What was held back flows now: its master copies come with nothing
        // left to match.
        std::lock_guard lock(mutex_);
        waiting_.clear();
    }
    for (const ProcessWatch& process : processes)
        process.end(endGrace);
    return static_cast<int>(processes.size());
}

} // namespace platform
