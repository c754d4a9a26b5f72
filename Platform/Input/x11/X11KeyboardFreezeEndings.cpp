// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreeze.h"

#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11KeyboardFreezeEndingMoment.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/ProcessTable/linux/ProcStartTicks.h"
#include "Platform/X11/X11ReplyBy.h"

#include <xcb/res.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>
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

void X11KeyboardFreeze::askForTheProcessOf(std::uint64_t agent, xcb_window_t owner)
{
    xcb_connection_t* c = connection_->get();
    const xcb_res_client_id_spec_t spec{owner, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const unsigned int asked = xcb_res_query_client_ids(c, 1, &spec).sequence;
    connection_->flush();
    // Without a clock no process counts as started before: none is ended.
    const std::uint64_t now = startTicksNow().value_or(0);
    std::lock_guard lock(processesMutex_);
    processes_.push_back({agent, now, asked, std::nullopt, std::nullopt, false});
    while (processes_.size() > agentsRemembered) {
        if (processes_.front().asked)
            xcb_discard_reply(c, *processes_.front().asked);
        processes_.pop_front();
    }
}

std::optional<ProcessIdentity> X11KeyboardFreeze::processOf(std::uint64_t agent, Clock::time_point deadline)
{
    std::lock_guard lock(processesMutex_);
    const auto found = std::find_if(processes_.begin(), processes_.end(),
                                    [agent](const AgentProcess& process) { return process.agent == agent; });
    if (found == processes_.end())
        return std::nullopt;
    // Asked as the agent took the display, so answered long since unless
    // the display held still from then on: an answer not come yet is
    // looked for again at the next need.
    xcb_connection_t* c = connection_->get();
    while (found->asked) {
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, *found->asked, &answer, &error) != 0) {
            std::free(error);
            found->asked.reset();
            const auto reply = x11Reply(static_cast<xcb_res_query_client_ids_reply_t*>(answer));
            for (auto it = reply ? xcb_res_query_client_ids_ids_iterator(reply.get())
                                 : xcb_res_client_id_value_iterator_t{};
                 it.rem > 0; xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
                    && xcb_res_client_id_value_value_length(it.data) > 0)
                    found->pid = static_cast<pid_t>(*xcb_res_client_id_value_value(it.data));
            }
            break;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!found->pid || found->pidTakenOver)
        return std::nullopt;
    // The process that has the pid when it is first needed is the agent's
    // only if it started before the agent took the display: one that started
    // since got the pid after the agent had gone. (Start ticks are a
    // hundredth of a second: for a process to start in the same tick as the
    // agent was seen, the pids would have to go round in that moment.)
    if (!found->startTicks) {
        const auto start = processStartTicks(*found->pid);
        if (!start)
            return std::nullopt;
        if (*start > found->tookTheDisplayAt) {
            found->pidTakenOver = true;
            return std::nullopt;
        }
        found->startTicks = start;
    }
    return ProcessIdentity{*found->pid, *found->startTicks};
}

std::optional<int> X11KeyboardFreeze::endAgent(std::uint64_t agent, const std::filesystem::path& program,
                                               Duration limit)
{
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(displayAnswerLimitWhereTestsAsk(limit));
    const auto identity = processOf(agent, deadline);
    if (!identity)
        return 0;
    // Checked under the pidfd: the agent's own process, still there. The
    // pidfd reaches it alone, but keeps no pid once it is gone.
    const auto process = ProcessWatch::openChecked(identity->pid, program, identity->startTicks);
    if (!process)
        return 0;
    const pid_t pid = identity->pid;
    xcb_connection_t* c = connection_->get();
    std::vector<std::uint32_t> clients;
    // Its connections were there as the server was held: its hold and its
    // grabs end with them, killed now, or closed as it ended by itself
    // meanwhile, which the server hears of only once it is let go of.
    bool connected = false;
    bool endedByItself = false;
    {
        // No other client's request or disconnection is handled while the
        // server is held: a client found is the one killed.
        const std::lock_guard holding(serverHoldMutex_);
        xcb_grab_server(c);
        const ServerHeld held(*connection_);
        const xcb_res_client_id_spec_t all{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const auto reply = x11ReplyBy<xcb_res_query_client_ids_reply_t>(
            c, xcb_res_query_client_ids(c, 1, &all).sequence, deadline);
        if (!reply)
            return std::nullopt;
        for (auto it = *reply ? xcb_res_query_client_ids_ids_iterator(reply->get())
                              : xcb_res_client_id_value_iterator_t{};
             it.rem > 0; xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
                && xcb_res_client_id_value_value_length(it.data) > 0
                && static_cast<pid_t>(*xcb_res_client_id_value_value(it.data)) == pid)
                clients.push_back(it.data->spec.client);
        }
        connected = !clients.empty();
        endTheAgentBeforeItsKillWhereTestsAsk(*process);
        // Not ended now, after the answer: the process had the pid all along,
        // so every connection of that pid is the agent's. One that has ended
        // may have been collected and its pid taken by a process that
        // connected since; its own connections go with it anyway.
        endedByItself = process->hasEnded();
        if (!endedByItself) {
            for (const std::uint32_t client : clients)
                xcb_kill_client(c, client);
        }
        // The mark stays on the root window unless taken away. Only the agent
        // on the display sets one, and that was this one.
        if (connected)
            xcb_delete_property(c, connection_->root(), holdMarkAtom_);
    }
    // Done once the server has answered what followed.
    x11ReplyBy<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c).sequence, deadline);
    if (connected) {
        // The mark is gone from now on, as the server has it, however late
        // the watch's thread reads of its deletion: the owner looks at once
        // at what stands after an ending, and an agent that ended by itself
        // leaves the display only later. What was held back flows now: its
        // master copies come with nothing left to match.
        bool unmarked = false;
        bool thawed = false;
        {
            std::lock_guard lock(mutex_);
            unmarked = markSince_.has_value();
            markSince_.reset();
            markSetAt_.reset();
            markHolderGone_ = false;
            waiting_.clear();
            thawed = std::exchange(toldOfFreeze_, false);
        }
        if (unmarked)
            watcher_.tell(Change::hold);
        if (thawed)
            watcher_.tell(Change::thawed);
    }
    // Gone, but not by this ending: nothing of it was ended.
    if (endedByItself)
        return 0;
    process->end(endGrace);
    return 1;
}

int X11KeyboardFreeze::endAgentProcess(std::uint64_t agent, const std::filesystem::path& program)
{
    const auto identity =
        processOf(agent, Clock::now() + std::chrono::duration_cast<Clock::duration>(ownerAnswerLimit));
    const auto process =
        identity ? ProcessWatch::openChecked(identity->pid, program, identity->startTicks) : std::nullopt;
    if (!process)
        return 0;
    process->signal(SIGKILL);
    process->waitForEnd(endGrace);
    process->collectIfChild();
    return 1;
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
