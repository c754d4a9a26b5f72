#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11InputEvents.h"
#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Xkb.h"

#include <algorithm>

#include <pthread.h>

namespace platform {

namespace {

constexpr std::chrono::milliseconds keymapReloadDelay{100};

template <typename Event>
const Event& as(const xcb_generic_event_t& event)
{
    return reinterpret_cast<const Event&>(event);
}

} // namespace

std::shared_ptr<X11InputStream> X11InputStream::open(const std::string& displayName, Duration tapTimeout)
{
    auto connection = X11Connection::open(displayName);
    const auto xinput = announceXInput2(connection->get());
    if (!xinput)
        throw X11Error("The X display " + connection->displayName() + " offers no XInput 2.2");
    if (!hasXTest(connection->get()))
        throw X11Error("The X display " + connection->displayName() + " offers no XTest");
    const auto* extension = xcb_get_extension_data(connection->get(), &xcb_input_id);
    // XKB is announced with the keymap; its events tell the locks.
    const auto* xkb = xcb_get_extension_data(connection->get(), &xcb_xkb_id);
    if (xkb == nullptr || !xkb->present)
        throw X11Error("The X display " + connection->displayName() + " offers no XKB");
    std::shared_ptr<X11InputStream> stream(
        new X11InputStream(connection, xinput->majorOpcode, extension->first_event, xkb->first_event, tapTimeout));
    stream->start();
    return stream;
}

X11InputStream::X11InputStream(std::shared_ptr<X11Connection> connection, std::uint8_t xinputOpcode,
                               std::uint8_t xinputFirstEvent, std::uint8_t xkbFirstEvent, Duration tapTimeout)
    : connection_(std::move(connection)), xinputOpcode_(xinputOpcode), xkbFirstEvent_(xkbFirstEvent),
      tapTimeout_(tapTimeout), log_("com.caldremon.tervalin.platform", "input"),
      grabs_(connection_->get(), connection_->root(), [this](const std::string& line) { log_.notice(line); }),
      poster_(connection_->get(), connection_->root(), xinputFirstEvent)
{
}

void X11InputStream::start()
{
    xcb_connection_t* c = connection_->get();
    keymap_ = X11Keymap::load(c);
    devices_ = X11InputDevices::query(c);
    if (!devices_.isValid())
        throw X11Error("The X display " + connection_->displayName() + " has no XTest keyboard");
    keyboard_ = std::make_unique<X11KeyboardState>(keymap_, c);
    fenceWindow_ = xcb_generate_id(c);
    xcb_create_window(c, 0, fenceWindow_, connection_->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    locks_ = keyboard_->lockedModifiers();
    maintenance_ = std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-input");
    timer_ = std::make_unique<X11InputTimer>("x11-tap-watchdog", [this] { return onTimer(); });
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { onEvent(event); });
    selectEvents();
    releaseStrayXTestKeys();
}

X11InputStream::~X11InputStream()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& ticket : tickets_) {
            if (ticket->claim())
                allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        }
        tickets_.clear();
    }
    // The pump's handler sets the timer: it goes first.
    pumpSubscription_.cancel();
    timer_.reset();
    maintenance_.reset();
    if (keymap_)
        grabs_.clear(*keymap_, devices_.masterKeyboard);
    pump_.reset();
}

void X11InputStream::selectEvents()
{
    struct Mask {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    };
    const Mask masks[] = {
        {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
         XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
             XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE},
        {{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY},
    };
    xcb_input_xi_select_events(connection_->get(), connection_->root(), 2, &masks[0].head);
    // Told whenever the locked modifiers change, by a key or otherwise.
    xcb_xkb_select_events_details_t details{};
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_LOCK;
    details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_LOCK;
    xcb_xkb_select_events_aux(connection_->get(), XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0,
                              &details);
    connection_->flush();
}

// A key we pressed again for the user stays down on the XTest device when a
// previous run ended before the user let go, and would swallow the next
// posted press of it.
void X11InputStream::releaseStrayXTestKeys()
{
    const auto stray = devices_.strayXTestKeys(connection_->get());
    if (stray.empty())
        return;
    std::lock_guard lock(mutex_);
    poster_.release(stray, devices_);
    connection_->flush();
}

void X11InputStream::addTap(const std::shared_ptr<X11EventTap>& tap)
{
    {
        std::lock_guard lock(mutex_);
        std::erase_if(taps_, [](const std::weak_ptr<X11EventTap>& entry) { return entry.expired(); });
        taps_.push_back(tap);
    }
    tapsChanged();
}

std::vector<std::shared_ptr<X11EventTap>> X11InputStream::tapsLocked() const
{
    std::vector<std::shared_ptr<X11EventTap>> taps;
    for (auto entry = taps_.rbegin(); entry != taps_.rend(); ++entry) {
        if (auto tap = entry->lock())
            taps.push_back(std::move(tap));
    }
    return taps;
}

std::shared_ptr<X11EventTap> X11InputStream::activeTapLocked() const
{
    for (auto& tap : tapsLocked()) {
        if (tap->isActive())
            return tap;
    }
    return nullptr;
}

void X11InputStream::tapsChanged()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        // A grabbed press whose tap went away passes unchanged.
        if (!activeTapLocked()) {
            for (auto& ticket : tickets_) {
                if (ticket->claim())
                    allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
            }
            tickets_.clear();
        }
    }
    applyGrabs(false);
}

void X11InputStream::applyGrabs(bool reassert)
{
    std::lock_guard changing(changeLock_);
    KeyChordSet keys;
    std::shared_ptr<const X11Keymap> keymap;
    xcb_input_device_id_t device = 0;
    std::uint32_t locks = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (auto tap = activeTapLocked())
            keys = tap->interceptedKeys().value_or(KeyChordSet::everything());
        keymap = keymap_;
        device = devices_.masterKeyboard;
        locks = locks_;
    }
    grabs_.apply(keys, *keymap, device, locks, reassert);
    if (keys != heldBack_) {
        heldBack_ = keys;
        log_.info("Event tap holds back " + std::to_string(keys.size()) + " key chords");
    }
}

// --- The pump thread.

void X11InputStream::onEvent(const xcb_generic_event_t& event)
{
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto& mapping = as<xcb_mapping_notify_event_t>(event);
        // Coalesced: a burst of notices reloads once.
        if (mapping.request != XCB_MAPPING_POINTER && !keymapReloadScheduled_.exchange(true))
            maintenance_->asyncAfter(keymapReloadDelay, [this] { reloadKeymap(); });
        return;
    }
    if (type == xkbFirstEvent_) {
        onKeyboardState(event);
        return;
    }
    if (type == XCB_CLIENT_MESSAGE) {
        onFence(event);
        return;
    }
    if (type != XCB_GE_GENERIC || as<xcb_ge_generic_event_t>(event).extension != xinputOpcode_)
        return;
    switch (as<xcb_ge_generic_event_t>(event).event_type) {
    case XCB_INPUT_RAW_KEY_PRESS: onRawKey(event, true); break;
    case XCB_INPUT_RAW_KEY_RELEASE: onRawKey(event, false); break;
    case XCB_INPUT_RAW_BUTTON_PRESS: onRawButton(event, true); break;
    case XCB_INPUT_RAW_BUTTON_RELEASE: onRawButton(event, false); break;
    case XCB_INPUT_KEY_PRESS: onGrabbedPress(event); break;
    case XCB_INPUT_KEY_RELEASE: onGrabbedKey(event, false); break;
    case XCB_INPUT_HIERARCHY: maintenance_->async([this] { refreshDevices(); }); break;
    default: break;
    }
}

void X11InputStream::onRawKey(const xcb_generic_event_t& generic, bool press)
{
    const auto& raw = as<xcb_input_raw_key_press_event_t>(generic);
    std::lock_guard lock(mutex_);
    onKeyLocked(static_cast<xcb_keycode_t>(raw.detail), press, raw.sourceid, raw.time,
                (raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
}

// While our own grab holds the keyboard, its keys come to us as the grab's
// events and not as raw ones.
void X11InputStream::onGrabbedKey(const xcb_generic_event_t& generic, bool press)
{
    const auto& key = as<xcb_input_key_press_event_t>(generic);
    std::lock_guard lock(mutex_);
    if (!asyncGrabKey_)
        return;
    onKeyLocked(static_cast<xcb_keycode_t>(key.detail), press, key.sourceid, key.time,
                (key.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
}

void X11InputStream::onKeyLocked(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source, xcb_timestamp_t time,
                                 bool repeat)
{
    const auto now = Clock::now();
    flushPendingLocked();
    const bool ours = poster_.arrived(keycode, press, source, devices_, now);
    const std::uint32_t before = keyboard_->modifiers();
    keyboard_->update(keycode, press);
    const std::uint32_t after = keyboard_->modifiers();

    if (!press && asyncGrabKey_ == keycode)
        asyncGrabKey_.reset();
    if (ours) {
        if (press)
            presses_.note(keycode, time, true);
        return;
    }
    auto event = x11KeyEvent(*keymap_, keycode, press, before, after, repeat);
    if (press) {
        // The server matches the grabs against its own locks.
        const std::uint32_t lockBits = X11ModifierMask::lock | keymap_->numLockMask();
        const bool expectGrab = event && event->type() == InputEventType::keyDown && !asyncGrabKey_ &&
            grabs_.holds(keycode, (before & ~lockBits) | (locks_ & lockBits));
        if (expectGrab) {
            presses_.expect(*event, keycode, time, now + grabWait);
            timer_->wakeBy(now + grabWait);
            return;
        }
        presses_.note(keycode, time, false);
    }
    if (event)
        watchLocked(*event, false);
}

// The grabs follow the locks, from the maintenance queue: a press in the
// moment between is only watched.
void X11InputStream::onKeyboardState(const xcb_generic_event_t& generic)
{
    const auto& state = as<xcb_xkb_state_notify_event_t>(generic);
    if (state.xkbType != XCB_XKB_STATE_NOTIFY)
        return;
    {
        std::lock_guard lock(mutex_);
        if (locks_ == state.lockedMods)
            return;
        locks_ = state.lockedMods;
    }
    if (!regrabScheduled_.exchange(true)) {
        maintenance_->async([this] {
            regrabScheduled_ = false;
            applyGrabs(false);
        });
    }
}

void X11InputStream::onRawButton(const xcb_generic_event_t& generic, bool press)
{
    const auto& raw = as<xcb_input_raw_button_press_event_t>(generic);
    std::lock_guard lock(mutex_);
    flushPendingLocked();
    if (auto event = x11ButtonEvent(raw.detail, press, {}, keyboard_->modifiers()))
        watchLocked(*event, true);
}

void X11InputStream::onGrabbedPress(const xcb_generic_event_t& generic)
{
    const auto& grabbed = as<xcb_input_key_press_event_t>(generic);
    const auto keycode = static_cast<xcb_keycode_t>(grabbed.detail);
    std::lock_guard lock(mutex_);
    if (asyncGrabKey_) {
        // A key typed while our grab holds the keyboard. Should our grab
        // have ended unnoticed, this is a new grab holding the keyboard
        // frozen: the replay lets it pass, and is ignored otherwise.
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        onKeyLocked(keycode, true, grabbed.sourceid, grabbed.time,
                    (grabbed.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
        return;
    }
    if (grabs_.holdsLockKey(keycode)) {
        // Before a lock key's press passes, the chords are grabbed with the
        // locks as it will leave them as well.
        if (const auto toggled = keymap_->lockToggled(keycode))
            grabs_.prepareLocks(locks_ ^ toggled, devices_.masterKeyboard);
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return;
    }
    // The server's word on the modifiers, which a key that is not one itself
    // leaves as they were.
    if (keymap_->modifierRole(keycode) == X11ModifierRole::none) {
        keyboard_->resync(grabbed.mods.base, grabbed.mods.latched, grabbed.mods.locked,
                          static_cast<std::uint32_t>(grabbed.group.effective));
    }
    auto match = presses_.grabbed(keycode, grabbed.time);
    if (match.verdict != X11PressMatcher::Verdict::decide)
        flushPendingLocked();
    if (match.verdict == X11PressMatcher::Verdict::pass) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return;
    }
    auto event = match.event
        ? std::move(match.event)
        : x11KeyEvent(*keymap_, keycode, true, grabbed.mods.effective, grabbed.mods.effective, false);
    if (!event || event->type() != InputEventType::keyDown) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return;
    }
    auto ticket = std::make_shared<X11GrabTicket>();
    ticket->event = *event;
    ticket->keycode = keycode;
    ticket->source = grabbed.sourceid;
    dispatchLocked(std::move(ticket));
}

// --- Delivery, with mutex_ held.

void X11InputStream::watchLocked(const InputEvent& event, bool locate)
{
    for (const auto& tap : tapsLocked()) {
        if (tap->wants(event.type()) && tap->watch(event, locate)) {
            const auto due = Clock::now() + X11EventTap::watchDelay;
            flushes_.emplace_back(tap, due);
            timer_->wakeBy(due);
        }
    }
}

// A raw press whose grabbed press did not come: it was only watched.
void X11InputStream::flushPendingLocked()
{
    if (auto event = presses_.settle())
        watchLocked(*event, false);
}

// A client message to our own window, which the server hands back to us
// after everything it sent us before.
void X11InputStream::sendFenceLocked(std::uint32_t token)
{
    xcb_client_message_event_t fence{};
    fence.response_type = XCB_CLIENT_MESSAGE;
    fence.format = 32;
    fence.window = fenceWindow_;
    fence.type = XCB_ATOM_INTEGER;
    fence.data.data32[0] = token;
    xcb_send_event(connection_->get(), 0, fenceWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&fence));
    connection_->flush();
}

void X11InputStream::onFence(const xcb_generic_event_t& generic)
{
    const auto& fence = as<xcb_client_message_event_t>(generic);
    if (fence.window != fenceWindow_)
        return;
    std::lock_guard lock(mutex_);
    if (auto event = presses_.fenced(fence.data.data32[0]))
        watchLocked(*event, false);
}

void X11InputStream::dispatchLocked(std::shared_ptr<X11GrabTicket> ticket)
{
    auto tap = activeTapLocked();
    if (!tap || !tap->wants(InputEventType::keyDown)) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return;
    }
    ticket->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(tapTimeout_);
    tickets_.push_back(ticket);
    timer_->wakeBy(ticket->deadline);
    tap->decide(std::move(ticket));
}

void X11InputStream::allowLocked(std::uint8_t mode)
{
    xcb_input_xi_allow_events(connection_->get(), XCB_CURRENT_TIME, devices_.masterKeyboard, mode, 0, 0);
    connection_->flush();
}

// --- The verdict, on the tap's thread.

void X11InputStream::answer(const X11GrabTicket& ticket, const InputEvent* result)
{
    std::lock_guard lock(mutex_);
    std::erase_if(tickets_, [&](const std::shared_ptr<X11GrabTicket>& entry) { return entry.get() == &ticket; });
    if (result == nullptr) {
        // The key's release comes to us too and ends the grab.
        allowLocked(XCB_INPUT_EVENT_MODE_ASYNC_DEVICE);
        asyncGrabKey_ = ticket.keycode;
        return;
    }
    const auto& original = ticket.event;
    const auto virtualKey = static_cast<std::uint16_t>(result->integerValueField(InputEventField::keyboardEventKeycode));
    const bool rewritten = result->type() == InputEventType::keyDown &&
        (virtualKey != original.integerValueField(InputEventField::keyboardEventKeycode) ||
         (result->flags() & KeyChordSet::chordModifiers) != (original.flags() & KeyChordSet::chordModifiers));
    const auto target = rewritten ? keymap_->keycode(virtualKey) : std::nullopt;
    if (!target) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return;
    }
    // Posted while the keyboard is still frozen, on the keyboard the press
    // came from, so that the user's own release of a modifier pressed again
    // ends it there. Keys typed meanwhile come first, as XTest appends.
    poster_.rewrite(rewriteStrokes(ticket.keycode, *target, result->flags(), keyboard_->heldModifiers(), *keymap_),
                    ticket.source, devices_);
    allowLocked(XCB_INPUT_EVENT_MODE_ASYNC_DEVICE);
    asyncGrabKey_ = ticket.keycode;
}

InputPoint X11InputStream::pointerLocation() const
{
    xcb_connection_t* c = connection_->get();
    auto pointer = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->root()), nullptr));
    return pointer ? InputPoint{static_cast<double>(pointer->root_x), static_cast<double>(pointer->root_y)}
                   : InputPoint{};
}

std::uint32_t X11InputStream::pressedMouseButtons() const
{
    xcb_connection_t* c = connection_->get();
    auto pointer = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->root()), nullptr));
    if (!pointer)
        return 0;
    std::uint32_t buttons = 0;
    if ((pointer->mask & XCB_BUTTON_MASK_1) != 0)
        buttons |= 1u << 0;
    if ((pointer->mask & XCB_BUTTON_MASK_3) != 0)
        buttons |= 1u << 1;
    if ((pointer->mask & XCB_BUTTON_MASK_2) != 0)
        buttons |= 1u << 2;
    return buttons;
}

// --- The timer's thread: nothing a tap does can keep it from running.

std::optional<X11InputStream::Clock::time_point> X11InputStream::onTimer()
{
    std::vector<std::shared_ptr<X11EventTap>> flushing;
    std::shared_ptr<X11EventTap> timedOut;
    std::size_t late = 0;
    auto next = Clock::time_point::max();
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return std::nullopt;
        const auto now = Clock::now();
        if (const auto fence = presses_.due(now))
            sendFenceLocked(*fence);
        std::erase_if(tickets_, [&](const std::shared_ptr<X11GrabTicket>& ticket) {
            if (ticket->deadline > now)
                return false;
            if (ticket->claim())
                ++late;
            return true;
        });
        if (late > 0) {
            // Off before the key passes: whoever sees the key arrive finds
            // the tap disabled.
            timedOut = activeTapLocked();
            if (timedOut)
                timedOut->switchOff();
            for (std::size_t count = 0; count < late; ++count)
                allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        }
        std::erase_if(flushes_, [&](const auto& flush) {
            if (flush.second > now)
                return false;
            if (auto tap = flush.first.lock())
                flushing.push_back(std::move(tap));
            return true;
        });
        if (const auto deadline = presses_.deadline())
            next = std::min(next, *deadline);
        for (const auto& ticket : tickets_)
            next = std::min(next, ticket->deadline);
        for (const auto& flush : flushes_)
            next = std::min(next, flush.second);
    }
    for (const auto& tap : flushing)
        tap->flush();
    if (late > 0) {
        log_.error("An event tap did not answer a held key in time; it was passed on and the tap disabled");
        if (timedOut)
            timedOut->disable(InputEventType::tapDisabledByTimeout);
    }
    if (next == Clock::time_point::max())
        return std::nullopt;
    return next;
}

// --- Maintenance, on its own queue.

void X11InputStream::reloadKeymap()
{
    keymapReloadScheduled_ = false;
    std::shared_ptr<const X11Keymap> keymap;
    try {
        keymap = X11Keymap::load(connection_->get());
    } catch (const X11Error& error) {
        log_.error(std::string("Keeping the old keymap: ") + error.what());
        return;
    }
    auto keyboard = std::make_unique<X11KeyboardState>(keymap, connection_->get());
    {
        std::lock_guard lock(mutex_);
        keymap_ = keymap;
        keyboard_ = std::move(keyboard);
    }
    // The grabs follow the new keycodes, and stand again where another
    // client re-grabbed its keys on the same notice.
    applyGrabs(true);
}

void X11InputStream::refreshDevices()
{
    auto devices = X11InputDevices::query(connection_->get());
    if (!devices.isValid())
        return;
    std::lock_guard lock(mutex_);
    devices_ = std::move(devices);
}

// --- Posting, from any thread.

std::uint64_t X11InputStream::modifierFlags() const
{
    std::lock_guard lock(mutex_);
    return flagsForX11Modifiers(keyboard_->modifiers());
}

void X11InputStream::post(const InputEvent& event)
{
    std::lock_guard lock(mutex_);
    poster_.post(event, *keymap_, keyboard_->heldModifiers(), devices_);
    connection_->flush();
}

} // namespace platform
