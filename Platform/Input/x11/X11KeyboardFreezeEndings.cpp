// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreeze.h"

#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/X11/X11ReplyBy.h"

#include <xcb/res.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace platform {

// What the watch of the keyboard does to the display and to processes:
// ending an agent's clients and processes, and letting go of the keys it
// left down.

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

void X11KeyboardFreeze::releaseAtUsersReleaseLocked(std::uint16_t device, xcb_keycode_t keycode)
{
    if (std::find(usersKeyboards_.begin(), usersKeyboards_.end(), device) == usersKeyboards_.end())
        return;
    if (std::erase(atUsersRelease_, keycode) == 0)
        return;
    sendRelease(0, keycode);
    connection_->flush();
}

void X11KeyboardFreeze::sendRelease(xcb_input_device_id_t device, xcb_keycode_t keycode)
{
    if (device == 0) {
        xcb_test_fake_input(connection_->get(), XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        return;
    }
    xcb_test_fake_input(connection_->get(), static_cast<std::uint8_t>(xinputFirstEvent_ + 2), keycode,
                        XCB_CURRENT_TIME, connection_->root(), 0, 0, static_cast<std::uint8_t>(device));
}

std::optional<int> X11KeyboardFreeze::endClientsOf(const std::filesystem::path& program, Duration limit)
{
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    xcb_connection_t* c = connection_->get();
    std::vector<std::uint32_t> clients;
    std::vector<ProcessWatch> processes;
    {
        // No other client's request or disconnection is handled while the
        // server is held: a client found is the one killed.
        const std::lock_guard holding(serverHoldMutex_);
        xcb_grab_server(c);
        const ServerHeld held(*connection_);
        // Every client's process, as the server knows it.
        const xcb_res_client_id_spec_t all{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const auto reply = x11ReplyBy<xcb_res_query_client_ids_reply_t>(
            c, xcb_res_query_client_ids(c, 1, &all).sequence, deadline);
        if (!reply)
            return std::nullopt;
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
        for (auto it = *reply ? xcb_res_query_client_ids_ids_iterator(reply->get())
                              : xcb_res_client_id_value_iterator_t{};
             it.rem > 0; xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
                && xcb_res_client_id_value_value_length(it.data) > 0
                && found(static_cast<pid_t>(*xcb_res_client_id_value_value(it.data))))
                clients.push_back(it.data->spec.client);
        }
        for (const std::uint32_t client : clients)
            xcb_kill_client(c, client);
        // Its hold ended with its connection; the mark stays on the root
        // window unless taken away.
        if (!clients.empty())
            xcb_delete_property(c, connection_->root(), holdMarkAtom_);
    }
    // Done once the server has answered what followed.
    x11ReplyBy<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c).sequence, deadline);
    if (!clients.empty()) {
        // What was held back flows now: its master copies come with nothing
        // left to match.
        bool thawed = false;
        {
            std::lock_guard lock(mutex_);
            waiting_.clear();
            thawed = std::exchange(toldOfFreeze_, false);
        }
        if (thawed)
            watcher_.tell(Change::thawed);
    }
    for (const ProcessWatch& process : processes)
        process.end(endGrace);
    return static_cast<int>(processes.size());
}

int X11KeyboardFreeze::endProcessesOf(const std::filesystem::path& program)
{
    int ended = 0;
    for (const auto& process : processesRunningProgram(program, connection_->displayName())) {
        const auto watch = ProcessWatch::openChecked(process.pid, program, process.startTicks);
        if (!watch)
            continue;
        watch->signal(SIGKILL);
        watch->waitForEnd(endGrace);
        watch->collectIfChild();
        ++ended;
    }
    return ended;
}

KeyboardFreeze::KeysLeftDown X11KeyboardFreeze::releaseKeysLeftDown()
{
    xcb_connection_t* c = connection_->get();
    const auto devices = X11InputDevices::query(c);
    if (!devices.isValid())
        return {};
    const auto left = devices.keysLeftDown(c, takeOwedKeys());
    {
        std::lock_guard lock(mutex_);
        usersKeyboards_ = devices.physicalKeyboards;
        for (const auto keycode : left.atUsersRelease) {
            if (std::find(atUsersRelease_.begin(), atUsersRelease_.end(), keycode) == atUsersRelease_.end())
                atUsersRelease_.push_back(keycode);
        }
    }
    for (const auto& key : left.now)
        sendRelease(key.device == devices.xtestKeyboard ? 0 : key.device, key.keycode);
    connection_->flush();
    KeysLeftDown result{static_cast<int>(left.now.size()), static_cast<int>(left.atUsersRelease.size())};
    if (left.atUsersRelease.empty())
        return result;
    // The user may have let go between the look and the watch: what waits
    // for a release that already came goes now.
    const auto again = devices.keysLeftDown(c, {});
    std::lock_guard lock(mutex_);
    for (const auto& key : again.now) {
        if (std::erase(atUsersRelease_, key.keycode) > 0)
            sendRelease(0, key.keycode);
    }
    connection_->flush();
    return result;
}

// The server is held from the question to the record's end: an agent that
// starts meanwhile takes the display (its selection) and reads the record
// only once the server has answered it, so either it finds the display
// taken and lets go of the keys itself, or it finds the record cleared.
std::vector<X11OwedKey> X11KeyboardFreeze::takeOwedKeys()
{
    if (!owedKeysRecord_)
        return {};
    xcb_connection_t* c = connection_->get();
    const std::lock_guard holding(serverHoldMutex_);
    xcb_grab_server(c);
    const ServerHeld held(*connection_);
    const auto owner = x11ReplyBy<xcb_get_selection_owner_reply_t>(
        c, xcb_get_selection_owner(c, agentSelection_).sequence,
        Clock::now() + std::chrono::duration_cast<Clock::duration>(ownerAnswerLimit));
    if (!owner || !*owner || (*owner)->owner != XCB_WINDOW_NONE)
        return {};
    auto keys = X11OwedKeysRecord::read(*owedKeysRecord_);
    if (!keys.empty())
        X11OwedKeysRecord::clear(*owedKeysRecord_);
    return keys;
}

} // namespace platform
