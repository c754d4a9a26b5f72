// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreeze.h"

#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Reply.h"

#include <xcb/res.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <utility>
#include <csignal>
#include <thread>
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

// The reply to `sequence` once the server gives it, but no later than
// `deadline`: none then, and the reply is dropped whenever it comes. A
// server that another client holds answers nobody else meanwhile.
template <typename Reply>
std::optional<X11Reply<Reply>> replyBy(xcb_connection_t* c, unsigned int sequence, std::chrono::steady_clock::time_point deadline)
{
    xcb_flush(c);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, sequence, &reply, &error) != 0) {
            std::free(error);
            return x11Reply(static_cast<Reply*>(reply));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            xcb_discard_reply(c, sequence);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

X11KeyboardFreeze::X11KeyboardFreeze(const std::string& displayName,
                                     std::optional<std::filesystem::path> owedKeysRecord)
    : connection_(X11Connection::open(displayName)), owedKeysRecord_(std::move(owedKeysRecord))
{
    xcb_connection_t* c = connection_->get();
    const auto xinput = announceXInput2(c);
    if (!xinput)
        throw X11Error("the display offers no XInput 2.2");
    if (!hasXTest(c))
        throw X11Error("the display offers no XTest");
    const auto xfixes = x11Reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    const auto* xfixesData = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || xfixesData == nullptr || !xfixesData->present)
        throw X11Error("the display offers no XFixes");
    xinputOpcode_ = xinput->majorOpcode;
    xinputFirstEvent_ = xcb_get_extension_data(c, &xcb_input_id)->first_event;
    xfixesFirstEvent_ = xfixesData->first_event;
    holdMarkAtom_ = connection_->atoms().get(keyboardHoldMark);
    agentSelection_ = connection_->atoms().get(inputAgentSelection);
    pump_ = std::make_unique<X11EventPump>(connection_);
    subscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { onEvent(event); });
    // Both copies of every key: the devices' own and the masters'.
    struct Mask {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(c, connection_->root(), 1, &mask.head);
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_xfixes_select_selection_input(c, connection_->root(), agentSelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // A round trip, not a flush: keys typed right after this returns are
    // counted (the server orders requests only within one connection).
    connection_->sync();

    // A mark that stands already: held since now as far as anyone here can
    // tell, or an ended agent's, which nothing else would take away. The
    // pump waits for the lock meanwhile: a change it hears of before the
    // lock is taken came before the question, and one after it, after the
    // answer, so what the answer says is never put over a later change (a
    // mark taken away between the question and its answer, say).
    std::lock_guard lock(mutex_);
    const auto owner = x11Reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, agentSelection_), nullptr));
    const auto mark = x11Reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_->root(), holdMarkAtom_, XCB_ATOM_ANY, 0, 1), nullptr));
    if (!mark || mark->type == XCB_ATOM_NONE) {
        markSince_.reset();
        markSetAt_.reset();
    } else if (owner && owner->owner != XCB_WINDOW_NONE) {
        if (!markSince_)
            markSince_ = Clock::now();
    } else {
        markSince_.reset();
        markSetAt_.reset();
        xcb_delete_property(c, connection_->root(), holdMarkAtom_);
        connection_->flush();
    }
}

X11KeyboardFreeze::~X11KeyboardFreeze()
{
    subscription_.cancel();
    pump_.reset();
}

Subscription X11KeyboardFreeze::watch(std::function<void(Change)> changed)
{
    return watcher_.watch(std::move(changed));
}

void X11KeyboardFreeze::onEvent(const xcb_generic_event_t& event)
{
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window != connection_->root() || property.atom != holdMarkAtom_)
            return;
        {
            std::lock_guard lock(mutex_);
            if (property.state == XCB_PROPERTY_DELETE) {
                // Only the agent's own end of a hold says how long it held:
                // a mark its agent left behind is taken away by someone else.
                if (markSince_ && !markHolderGone_) {
                    auto held = Clock::now() - *markSince_;
                    // Both changes read late together (a busy machine) make
                    // a long hold look short; the server's times do not.
                    if (markSetAt_)
                        held = std::max<Clock::duration>(
                            held, std::chrono::milliseconds(static_cast<std::uint32_t>(property.time - *markSetAt_)));
                    longestEndedHold_ = std::max(longestEndedHold_.value_or(Clock::duration::zero()), held);
                }
                markSince_.reset();
                markSetAt_.reset();
                markHolderGone_ = false;
            } else if (!markSince_) {
                markSince_ = Clock::now();
                markSetAt_ = property.time;
            }
        }
        watcher_.tell(Change::hold);
        return;
    }
    if (type == xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        onSelection(event);
        return;
    }
    if (type != XCB_GE_GENERIC)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension == xinputOpcode_
        && (generic.event_type == XCB_INPUT_RAW_KEY_PRESS || generic.event_type == XCB_INPUT_RAW_KEY_RELEASE))
        onRawKey(event);
}

void X11KeyboardFreeze::onRawKey(const xcb_generic_event_t& event)
{
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    const bool press = raw.event_type == XCB_INPUT_RAW_KEY_PRESS;
    std::optional<Change> change;
    {
        std::lock_guard lock(mutex_);
        auto& waiting = waiting_[raw.sourceid];
        if (raw.deviceid == raw.sourceid) {
            waiting.push_back(Clock::now());
            if (waiting.size() > mostWaiting)
                waiting.pop_front();
            if (!press)
                releaseAtUsersReleaseLocked(raw.sourceid, static_cast<xcb_keycode_t>(raw.detail));
            // Told once until a look finds nothing waiting: typing wakes
            // the watcher about once per look, not once per key.
            if (!std::exchange(toldOfKeys_, true))
                change = Change::keysWait;
        } else {
            // The master's copy of the oldest key of that keyboard. (A
            // repeat the master makes by itself has nothing to match.)
            attached_.insert(raw.sourceid);
            if (!waiting.empty())
                waiting.pop_front();
            if (toldOfFreeze_ && noneWaitingLocked()) {
                toldOfFreeze_ = false;
                change = Change::thawed;
            }
        }
    }
    if (change)
        watcher_.tell(*change);
}

bool X11KeyboardFreeze::noneWaitingLocked() const
{
    return std::none_of(waiting_.begin(), waiting_.end(), [this](const auto& entry) {
        return !entry.second.empty() && attached_.contains(entry.first);
    });
}

// The agent's selection loses its owner with the agent's connection,
// however the agent ended; a new agent takes it at its start.
void X11KeyboardFreeze::onSelection(const xcb_generic_event_t& event)
{
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != agentSelection_)
        return;
    const bool left = notify.subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                      || notify.owner == XCB_WINDOW_NONE;
    if (!left)
        return;
    {
        std::lock_guard lock(mutex_);
        ++departures_;
        if (markSince_)
            markHolderGone_ = true;
    }
    watcher_.tell(Change::departure);
}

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

std::optional<Duration> X11KeyboardFreeze::frozenFor()
{
    std::lock_guard lock(mutex_);
    std::optional<Clock::time_point> oldest;
    for (const auto& [device, waiting] : waiting_) {
        if (!waiting.empty() && attached_.contains(device) && (!oldest || waiting.front() < *oldest))
            oldest = waiting.front();
    }
    if (!oldest) {
        toldOfKeys_ = false;
        return std::nullopt;
    }
    toldOfFreeze_ = true;
    return std::chrono::duration_cast<Duration>(Clock::now() - *oldest);
}

std::optional<KeyboardFreeze::HoldMark> X11KeyboardFreeze::holdMark()
{
    std::lock_guard lock(mutex_);
    if (!markSince_)
        return std::nullopt;
    return HoldMark{std::chrono::duration_cast<Duration>(Clock::now() - *markSince_), markHolderGone_};
}

std::optional<Duration> X11KeyboardFreeze::takeLongestEndedHold()
{
    std::lock_guard lock(mutex_);
    const auto longest = std::exchange(longestEndedHold_, std::nullopt);
    if (!longest)
        return std::nullopt;
    return std::chrono::duration_cast<Duration>(*longest);
}

std::uint64_t X11KeyboardFreeze::agentDepartures()
{
    std::lock_guard lock(mutex_);
    return departures_;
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
        const auto reply = replyBy<xcb_res_query_client_ids_reply_t>(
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
    replyBy<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c).sequence, deadline);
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
    const auto owner = replyBy<xcb_get_selection_owner_reply_t>(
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
