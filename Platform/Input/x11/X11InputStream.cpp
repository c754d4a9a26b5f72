// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Xkb.h"

namespace platform {

namespace {

thread_local X11InputStream* runningStream = nullptr;

} // namespace

X11InputStream::Running::Running(X11InputStream* stream) : previous_(runningStream) { runningStream = stream; }

X11InputStream::Running::~Running() { runningStream = previous_; }

X11InputStream* X11InputStream::running() { return runningStream; }

std::shared_ptr<X11InputStream> X11InputStream::open(const std::string& displayName, Duration tapTimeout,
                                                     X11InputOptions options)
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
        new X11InputStream(connection, xinput->majorOpcode, extension->first_event, xkb->first_event, tapTimeout,
                           std::move(options)));
    stream->start();
    return stream;
}

X11InputStream::X11InputStream(std::shared_ptr<X11Connection> connection, std::uint8_t xinputOpcode,
                               std::uint8_t xinputFirstEvent, std::uint8_t xkbFirstEvent, Duration tapTimeout,
                               X11InputOptions options)
    : connection_(std::move(connection)), xinputOpcode_(xinputOpcode), xkbFirstEvent_(xkbFirstEvent),
      tapTimeout_(tapTimeout), options_(std::move(options)), log_("com.caldremon.tervalin.platform", "input"),
      grabs_(connection_->get(), connection_->root(), [this](const std::string& line) { log_.notice(line); },
             [this](std::function<void()> work) { maintenance_->async(std::move(work)); }),
      poster_(connection_->get(), connection_->root(), xinputFirstEvent,
              [this](const std::vector<X11OwedKey>& keys) {
                  if (owedRecord_)
                      owedRecord_->write(keys);
              })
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
    if (options_.inputAgent)
        announce();
    locks_ = keyboard_->lockedModifiers();
    maintenance_ = std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-input");
    timer_ = std::make_unique<X11InputTimer>("x11-tap-watchdog", [this] { return onTimer(); });
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { onEvent(event); });
    selectEvents();
    releaseKeysLeftDown();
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
        // The connection's end would do as much, but the pump's thread
        // may still be reading it.
        if (hold_)
            ungrabMasterKeyboardLocked();
        ungrabServerLocked();
        connection_->flush();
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

void X11InputStream::announce()
{
    xcb_connection_t* c = connection_->get();
    holdMarkAtom_ = connection_->atoms().get(keyboardHoldMark);
    xcb_set_selection_owner(c, fenceWindow_, connection_->atoms().get(inputAgentSelection),
                            XCB_CURRENT_TIME);
    // A run that ended mid-hold took its grab with it, but not its mark.
    xcb_delete_property(c, connection_->root(), holdMarkAtom_);
    connection_->flush();
}

// A key we pressed again for the user stays down on the XTest device when a
// previous run ended before the user let go, and would swallow the next
// posted press of it; so would any key a run left down there. A key of the
// user's own keyboard that the run owed a release stays down for good.
void X11InputStream::releaseKeysLeftDown()
{
    // The display is ours (announce) before the record is read: an
    // application that takes the record of the run before holds the server
    // from its look at the display to the record's end, so this run finds
    // either the record whole or nothing in it, never what was let go of
    // already (X11KeyboardFreeze::releaseKeysLeftDown).
    connection_->sync();
    std::vector<X11OwedKey> owed;
    if (const auto& path = options_.owedKeysRecord) {
        owed = X11OwedKeysRecord::read(*path);
        owedRecord_ = std::make_unique<X11OwedKeysRecord>(*path);
        if (!owedRecord_->isOpen())
            log_.error("Keys pressed again for the user are not recorded: " + path->string() + " cannot be written");
    }
    const auto left = devices_.keysLeftDown(connection_->get(), owed);
    std::lock_guard lock(mutex_);
    std::vector<xcb_keycode_t> xtest;
    for (const auto& key : left.now) {
        if (key.device == devices_.xtestKeyboard)
            xtest.push_back(key.keycode);
        else
            poster_.repost(key.keycode, false, key.device, true, devices_);
    }
    for (const auto keycode : left.atUsersRelease)
        poster_.owe(keycode);
    poster_.release(xtest, devices_);
    // Whatever an earlier run wrote is answered now.
    if (owedRecord_)
        owedRecord_->write(poster_.owed(devices_));
    connection_->flush();
    if (!left.now.empty() || !left.atUsersRelease.empty())
        log_.notice("Let go of " + std::to_string(left.now.size()) + " key(s) an earlier run left down; "
                    + std::to_string(left.atUsersRelease.size()) + " more once the user lets go of them");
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

} // namespace platform
