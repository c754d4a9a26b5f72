// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreeze.h"

#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Reply.h"

#include <xcb/res.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Whether the device passes its keys through a master keyboard: a slave
// keyboard (attached; a floating one is of another type) that is enabled.
bool feedsAMaster(std::uint16_t type, bool enabled)
{
    return enabled && type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD;
}

// Whether an event with this full sequence number was sent before the
// server handled the request `sequence`: the server stamps each event with
// the last request of ours it had read.
bool sentBefore(std::uint32_t eventSequence, std::uint32_t sequence)
{
    return static_cast<std::int32_t>(eventSequence - sequence) < 0;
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
    // Known before the pump runs: asking for an agent's process from the
    // pump's thread must never wait for the extension's number.
    const auto* res = xcb_get_extension_data(c, &xcb_res_id);
    if (res == nullptr || !res->present)
        throw X11Error("the display offers no X resource extension");
    holdMarkAtom_ = connection_->atoms().get(keyboardHoldMark);
    agentSelection_ = connection_->atoms().get(inputAgentSelection);
    pump_ = std::make_unique<X11EventPump>(connection_);
    subscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { onEvent(event); });
    // Held from before the first event selected to the answers below: the
    // pump waits for it, and by then knows which changes they hold.
    std::lock_guard lock(mutex_);
    // Both copies of every key, the devices' own and the masters', and
    // each change of which keyboard feeds which master.
    struct Mask {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
               | XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
    xcb_input_xi_select_events(c, connection_->root(), 1, &mask.head);
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_xfixes_select_selection_input(c, connection_->root(), agentSelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // A round trip, not a flush: keys typed right after this returns are
    // counted (the server orders requests only within one connection).
    connection_->sync();

    // What stands already: a mark, held since now as far as anyone here can
    // tell, or an ended agent's, which nothing else would take away; and
    // the keyboards that feed a master, also while one is frozen and none
    // of their keys comes through it. The pump waits for the lock
    // meanwhile, and afterwards passes over the changes the answers hold
    // already, so that what an answer says is never put over a later change
    // (a mark taken away between the question and its answer, say), nor an
    // earlier change over the answer.
    const auto ownerCookie = xcb_get_selection_owner(c, agentSelection_);
    const auto markCookie = xcb_get_property(c, 0, connection_->root(), holdMarkAtom_, XCB_ATOM_ANY, 0, 1);
    const auto devicesCookie = xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL);
    ownerAskedAt_ = ownerCookie.sequence;
    markAskedAt_ = markCookie.sequence;
    devicesAskedAt_ = devicesCookie.sequence;
    const auto owner = x11Reply(xcb_get_selection_owner_reply(c, ownerCookie, nullptr));
    const auto mark = x11Reply(xcb_get_property_reply(c, markCookie, nullptr));
    const auto devices = x11Reply(xcb_input_xi_query_device_reply(c, devicesCookie, nullptr));
    if (devices) {
        std::set<std::uint16_t> feeding;
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
             xcb_input_xi_device_info_next(&it)) {
            if (feedsAMaster(it.data->type, it.data->enabled != 0))
                feeding.insert(it.data->deviceid);
        }
        std::erase_if(waiting_, [&feeding](const auto& entry) { return !feeding.contains(entry.first); });
        feeding_ = std::move(feeding);
    }
    const bool agentThere = owner && owner->owner != XCB_WINDOW_NONE;
    if (agentThere) {
        agentPresent_ = true;
        askForTheProcessOf(++agentsSeen_, owner->owner);
    }
    if (mark && mark->type != XCB_ATOM_NONE) {
        if (agentThere) {
            markSince_ = Clock::now();
            markAgent_ = agentsSeen_;
            ++marksSet_;
        } else {
            xcb_delete_property(c, connection_->root(), holdMarkAtom_);
            connection_->flush();
        }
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
        onProperty(event);
        return;
    }
    if (type == xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        onSelection(event);
        return;
    }
    if (type != XCB_GE_GENERIC)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != xinputOpcode_)
        return;
    if (generic.event_type == XCB_INPUT_RAW_KEY_PRESS || generic.event_type == XCB_INPUT_RAW_KEY_RELEASE)
        onRawKey(event);
    else if (generic.event_type == XCB_INPUT_HIERARCHY)
        onHierarchy(event);
}

void X11KeyboardFreeze::onProperty(const xcb_generic_event_t& event)
{
    const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (property.window != connection_->root() || property.atom != holdMarkAtom_)
        return;
    {
        std::lock_guard lock(mutex_);
        if (sentBefore(event.full_sequence, markAskedAt_))
            return;
        if (property.state == XCB_PROPERTY_DELETE) {
            // Only the agent's own end of a hold says how long it held: a
            // mark its agent left behind is taken away by someone else.
            if (markSince_ && !markHolderGone_) {
                auto held = Clock::now() - *markSince_;
                // Both changes read late together (a busy machine) make a
                // long hold look short; the server's times do not.
                if (markSetAt_)
                    held = std::max<Clock::duration>(
                        held, std::chrono::milliseconds(static_cast<std::uint32_t>(property.time - *markSetAt_)));
                longestEndedHold_ = std::max(longestEndedHold_.value_or(Clock::duration::zero()), held);
            }
            markSince_.reset();
            markSetAt_.reset();
            markHolderGone_ = false;
        } else {
            // Set, also over a mark that stands (a new agent's over the one
            // an ended agent left): another mark from now on.
            markSince_ = Clock::now();
            markSetAt_ = property.time;
            markHolderGone_ = false;
            markAgent_ = agentPresent_ ? agentsSeen_ : 0;
            ++marksSet_;
        }
    }
    watcher_.tell(Change::hold);
}

void X11KeyboardFreeze::onRawKey(const xcb_generic_event_t& event)
{
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    const bool press = raw.event_type == XCB_INPUT_RAW_KEY_PRESS;
    std::optional<Change> change;
    {
        std::lock_guard lock(mutex_);
        if (raw.deviceid == raw.sourceid) {
            if (!press)
                releaseAtUsersReleaseLocked(raw.sourceid, static_cast<xcb_keycode_t>(raw.detail));
            // A keyboard that feeds no master passes nothing through one.
            if (!feeding_.contains(raw.sourceid))
                return;
            auto& waiting = waiting_[raw.sourceid];
            waiting.push_back(Clock::now());
            if (waiting.size() > mostWaiting)
                waiting.pop_front();
            // Told once until a look finds nothing waiting: typing wakes
            // the watcher about once per look, not once per key.
            if (!std::exchange(toldOfKeys_, true))
                change = Change::keysWait;
        } else {
            // The master's copy of the oldest key of that keyboard. (A
            // repeat the master makes by itself has nothing to match.)
            bool wentThrough = false;
            if (const auto found = waiting_.find(raw.sourceid); found != waiting_.end() && !found->second.empty()) {
                found->second.pop_front();
                lastThrough_[raw.sourceid] = Clock::now();
                wentThrough = true;
            }
            if (thawedLocked(wentThrough))
                change = Change::thawed;
        }
    }
    if (change)
        watcher_.tell(*change);
}

// The event lists the devices as they are after the change: a keyboard
// plugged in feeds the master from now on, one unplugged or floated off it
// no longer does, and what it had waiting will never come through.
void X11KeyboardFreeze::onHierarchy(const xcb_generic_event_t& event)
{
    const auto& hierarchy = reinterpret_cast<const xcb_input_hierarchy_event_t&>(event);
    bool thawed = false;
    {
        std::lock_guard lock(mutex_);
        if (sentBefore(event.full_sequence, devicesAskedAt_))
            return;
        for (auto it = xcb_input_hierarchy_infos_iterator(&hierarchy); it.rem > 0;
             xcb_input_hierarchy_info_next(&it)) {
            if (feedsAMaster(it.data->type, it.data->enabled != 0)) {
                feeding_.insert(it.data->deviceid);
            } else {
                feeding_.erase(it.data->deviceid);
                waiting_.erase(it.data->deviceid);
                lastThrough_.erase(it.data->deviceid);
            }
        }
        thawed = thawedLocked(false);
    }
    if (thawed)
        watcher_.tell(Change::thawed);
}

// A key that went through while others still wait is as much news as the
// last one: what waits now waits on another hold, maybe a stopped one's.
bool X11KeyboardFreeze::thawedLocked(bool wentThrough)
{
    const bool noneWaiting = std::all_of(waiting_.begin(), waiting_.end(),
                                         [](const auto& entry) { return entry.second.empty(); });
    return (noneWaiting || wentThrough) && std::exchange(toldOfFreeze_, false);
}

// The agent's selection loses its owner with the agent's connection,
// however the agent ended; a new agent takes it at its start. A change the
// answer at the start holds already is no news.
void X11KeyboardFreeze::onSelection(const xcb_generic_event_t& event)
{
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != agentSelection_)
        return;
    const bool left = notify.subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                      || notify.owner == XCB_WINDOW_NONE;
    std::uint64_t arriving = 0;
    {
        std::lock_guard lock(mutex_);
        if (sentBefore(event.full_sequence, ownerAskedAt_))
            return;
        if (left) {
            ++departures_;
            agentPresent_ = false;
            if (markSince_)
                markHolderGone_ = true;
        } else {
            // Only this thread counts the agents.
            arriving = agentsSeen_ + 1;
        }
    }
    if (arriving == 0) {
        watcher_.tell(Change::departure);
        return;
    }
    // Asked before the agent is told to have the display: an ending for
    // its number finds what to look for from the moment its number is
    // known.
    askForTheProcessOf(arriving, notify.owner);
    std::lock_guard lock(mutex_);
    agentsSeen_ = arriving;
    agentPresent_ = true;
}

std::optional<Duration> X11KeyboardFreeze::frozenFor()
{
    std::lock_guard lock(mutex_);
    std::optional<Clock::time_point> oldest;
    for (const auto& [device, waiting] : waiting_) {
        if (waiting.empty())
            continue;
        Clock::time_point since = waiting.front();
        if (const auto through = lastThrough_.find(device); through != lastThrough_.end())
            since = std::max(since, through->second);
        if (!oldest || since < *oldest)
            oldest = since;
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
    return HoldMark{marksSet_, std::chrono::duration_cast<Duration>(Clock::now() - *markSince_), markHolderGone_,
                    markAgent_};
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

std::uint64_t X11KeyboardFreeze::agentOnDisplay()
{
    std::lock_guard lock(mutex_);
    return agentPresent_ ? agentsSeen_ : 0;
}

} // namespace platform
