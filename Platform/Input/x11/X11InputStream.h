// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/Input/InputEvent.h"
#include "Platform/Input/x11/X11EventTap.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11InputOptions.h"
#include "Platform/Input/x11/X11InputPoster.h"
#include "Platform/Input/x11/X11InputTimer.h"
#include "Platform/Input/x11/X11KeyGrabs.h"
#include "Platform/Input/x11/X11KeyboardState.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/Input/x11/X11PressMatcher.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"

#include <array>
#include <bitset>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class SerialQueueThread;

// The X session's input as the taps see it, on a connection of its own.
//
// Observing: XInput 2 raw events of the master keyboard and pointer, which
// arrive whoever holds a grab, in the order clients see them. Each becomes an
// event record that the taps watch.
//
// Holding back: the active tap's intercepted chords are passive synchronous
// grabs (X11KeyGrabs). A raw press that one of them will catch waits for the
// grabbed press that follows it at once; that press goes to the tap for its
// verdict while the keyboard stays frozen: replay (unchanged), drop, or
// rewrite, posted through XTest on the keyboard the press came from. After
// a drop or rewrite a grab of ours takes the keys typed meanwhile until a
// fence is back; the rewrite goes out as it ends, then those keys again, in
// the order typed (Hold). A raw press that waited long for its grabbed press
// is settled by a fence sent through the server (X11PressMatcher), never by
// the clock alone: a grabbed press read late is still decided. Posting on the user's own keyboard keeps the master
// keyboard from switching between its sources, each switch of which makes
// every client read the keymap again.
//
// Never freezing: a watchdog on a timer thread of its own (X11InputTimer),
// which no tap can block, replays every grabbed press its tap has not
// answered within the tap timeout and disables that tap (the tap's
// "disabled by timeout" notice). A key press sets the timer and wakes no
// thread of ours but the pump's, and the tap's for a held-back chord; the
// same timer hands the taps the events they watch a moment later. The
// grabs die with the connection, so a crashed process holds nothing.
//
// Never holding: a hold's grab freezes nothing, but takes every key from
// the clients while it lasts. The watchdog lets go of one that outlives the
// tap timeout (the keys it took follow once the pump is back, and so does
// its rewrite, made anew for the keys as the user holds them then, into
// the window they were typed in, or nowhere once it has lost the focus;
// a chord typed after the let-go is judged by its own window), also while
// a thread of ours stuck with the stream's lock keeps it from the rest of
// the stream's state: the server's grabs are let go of all the same. The
// display knows of every hold by a mark on the root window, a property
// naming our window set just before the grab and deleted right after the
// ungrab, in the same request stream: another program that sees the mark
// stand for long, or stand after we left the display (the display-wide
// selection we own goes with our connection), knows the keyboard is held
// by a process that can no longer let go of it, and can end it
// (X11InputAgentMarks.h).
//
// Nothing left down: the keys we owe a release (X11InputPoster) are kept in
// a record of the runtime folder, and a new stream lets go of what an
// earlier run left down, at once or once the user lets go of the key.
//
// Our own posts: every key posted through XTest is recorded, and recognised
// when it comes back, so it is never processed as the user's; a grabbed
// press of one of them is replayed at once.
class X11InputStream : public std::enable_shared_from_this<X11InputStream> {
public:
    using Clock = std::chrono::steady_clock;
    // How long a raw press waits for the grabbed press that should follow.
    static constexpr std::chrono::milliseconds grabWait{30};
    // How long the pump looks for the server's answer before it sleeps.
    static constexpr std::chrono::microseconds serverLinger{300};
    // How long a hold may keep every other client waiting.
    static constexpr std::chrono::milliseconds serverGrabLimit{25};
    // How long the watchdog waits for the stream's lock before it looks
    // whether a hold is past its limit.
    static constexpr std::chrono::milliseconds lockWait{50};

    // Throws X11Error when the display lacks XInput 2.2, XTest or XKB.
    static std::shared_ptr<X11InputStream> open(const std::string& displayName, Duration tapTimeout,
                                                X11InputOptions options = {});
    ~X11InputStream();
    X11InputStream(const X11InputStream&) = delete;
    X11InputStream& operator=(const X11InputStream&) = delete;

    void addTap(const std::shared_ptr<X11EventTap>& tap);
    // A tap's state or intercepted keys changed: the grabs follow the active
    // tap.
    void tapsChanged();
    // A tap ended: the same, later when on a thread of ours.
    void tapEnded();
    // The tap's verdict on a grabbed press it claimed: the event to deliver
    // (rewritten or not) or nullptr to drop it.
    void answer(const X11GrabTicket& ticket, const InputEvent* result);
    InputPoint pointerLocation() const;
    // The buttons held down now: bit 0 the left, bit 1 the right, bit 2 the
    // middle one.
    std::uint32_t pressedMouseButtons() const;

    // Posting: the events go out together, in one flush.
    std::uint64_t modifierFlags() const;
    void post(const std::vector<InputEvent>& events);

    // The stream whose pump or timer runs on this thread now, if any: it
    // stays alive until that work returns.
    static X11InputStream* running();

    // Whether the stream keeps the keyboard from the other clients longer
    // than a tap may: its pump has been on one event, or a grabbed press
    // past its deadline has been left unanswered (the watchdog itself
    // stuck), for longer than the tap timeout, or the watchdog had to let go
    // of a hold the pump has not ended since. Any thread; waits for nothing.
    bool holdsKeyboardTooLong() const;

private:
    // Marks this thread as running the stream's work for its lifetime.
    class Running {
    public:
        explicit Running(X11InputStream* stream);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        X11InputStream* previous_;
    };

    // After a drop or rewrite, until its fence is back: the keys the server
    // queued while the keyboard waited for the verdict, and those typed
    // until the grab that takes them ends. Each is decided as it comes, as
    // the grabs would have had it decided, and what becomes of it goes out
    // after the rewrite, in the order typed, bar the decided keys going up.
    struct TakenKey {
        xcb_keycode_t keycode = 0;
        bool press = false;
        xcb_input_device_id_t source = 0;
    };
    // What goes out for a verdict or a key taken: a rewritten chord, or one
    // key stroke as it came.
    struct Posting {
        X11ChordStrokes chord;
        xcb_input_device_id_t source = 0;
        // A rewrite's key and the modifiers it reaches the client with: its
        // strokes are made anew when it goes out late.
        std::optional<X11KeyChord> rewrite;
    };
    // What a hold took and decided while no let-go of its grab came in
    // between, in the order typed. It goes out whole: in time, as decided;
    // or late (the watchdog let go of the grab since, and the keys typed
    // since reached the clients first), each rewrite made anew for the keys
    // as the user holds them by then, and only into the window that had the
    // focus as the part began, or nowhere. A chord decided after a let-go
    // begins a part of its own, judged by the focus it was typed in.
    struct HoldPart {
        bool late = false;
        // Asked of the server as the part's first verdict went out: read
        // only should the part go out late, and kept as read.
        std::optional<xcb_get_input_focus_cookie_t> focusAsked;
        xcb_window_t focus = XCB_WINDOW_NONE; // none: no window is known to have had it
        // Our own posts our grab took on their way out: the keys they stand
        // for were typed before any the grab took, so they go out first.
        std::vector<Posting> ours;
        std::vector<Posting> postings;   // posted once the grab ends, in the order typed
        std::vector<TakenKey> taken;     // everything our grab took, as the keyboards went through it

        bool empty() const { return ours.empty() && postings.empty() && taken.empty(); }
    };
    struct Hold {
        std::uint32_t fence = 0;
        bool grabbing = false;           // our active grab takes the keyboard's keys
        // The watchdog let go of our grab after the fence went out: what
        // the grab took until then may come behind that fence.
        bool letGoSinceFence = false;
        std::vector<HoldPart> parts;     // oldest first; what comes joins the last
        std::vector<xcb_keycode_t> chordKeys; // decided presses, until the first release of each
        std::vector<TakenKey> putBack; // posted under our grab, until they come back
    };
    using Decision = std::pair<std::shared_ptr<X11EventTap>, std::shared_ptr<X11GrabTicket>>;

    X11InputStream(std::shared_ptr<X11Connection> connection, std::uint8_t xinputOpcode,
                   std::uint8_t xinputFirstEvent, std::uint8_t xkbFirstEvent, Duration tapTimeout,
                   X11InputOptions options);
    void start();
    void selectEvents();
    // Takes the display's selection, and clears a mark an earlier run left.
    void announce();
    // What an earlier run left down: let go of now, or at the user's
    // release; then the record names what this run owes.
    void releaseKeysLeftDown();

    // Pump thread.
    void onEvent(const xcb_generic_event_t& event);
    void onRawKey(const xcb_generic_event_t& event, bool press);
    void onRawButton(const xcb_generic_event_t& event, bool press);
    void onGrabbedPress(const xcb_generic_event_t& event);
    // The tap to decide the press and its ticket, if one decides it.
    Decision holdGrabbedPress(const xcb_generic_event_t& event);
    void onGrabbedKey(const xcb_generic_event_t& event, bool press);
    // A tap decides the press, then the stream carries the verdict out; a
    // press taken while we hold the keyboard that no tap answered goes out
    // as it came.
    void decide(Decision decision);
    void onKeyLocked(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source, xcb_timestamp_t time,
                     bool repeat);
    void onKeyboardState(const xcb_generic_event_t& event);
    void onFence(const xcb_generic_event_t& event);

    // With mutex_ held.
    void watchLocked(const InputEvent& event, bool locate);
    void flushPendingLocked();
    // A fence for the press matcher, or (`hold`) the end of a hold.
    void sendFenceLocked(std::uint32_t token, bool hold = false);
    void holdLocked(xcb_keycode_t chordKey, Posting posting);
    Decision onHeldKeyLocked(const xcb_input_key_press_event_t& key, bool press);
    // The verdict on a press taken while we hold the keyboard.
    void heldVerdictLocked(const X11GrabTicket& ticket, const InputEvent* result);
    // What carries out a verdict on the press of `keycode` from `source`;
    // none when it passes unchanged.
    std::optional<Posting> rewriteLocked(xcb_keycode_t keycode, const InputEvent& original, const InputEvent& result,
                                         xcb_input_device_id_t source) const;
    void onHoldFenceLocked(std::uint32_t token);
    // The keys of each keyboard a hold's postings go out on, as the server
    // holds them.
    using KeyboardStates = std::vector<std::pair<xcb_input_device_id_t, std::vector<bool>>>;
    std::vector<bool>& keysDownLocked(KeyboardStates& keyboards, xcb_input_device_id_t source);
    // Keeps up with strokes posted on `source`, where its keys were read.
    static void follow(KeyboardStates& keyboards, xcb_input_device_id_t source,
                       const std::vector<X11KeyStroke>& strokes);
    std::vector<TakenKey> putBackLocked(const std::vector<TakenKey>& taken, KeyboardStates& keyboards);
    // The part of the hold what is taken or decided now joins.
    HoldPart& holdPartLocked();
    // Everything the hold's parts hold goes out, with the server ours: what
    // it needs is read from the server first, with the keyboard ours, and
    // nothing goes out when the watchdog lets go of it meanwhile (the parts
    // wait, late, for a fence behind that).
    void postHoldLocked();
    // A part's postings go out, each rewrite of a late part made anew for
    // the keys as `keyboards` hold them when it goes out.
    void postLocked(std::vector<Posting> postings, bool late, KeyboardStates& keyboards);
    // The window a focus question was answered with; none for none, or
    // for the window the pointer is in (no window is known to have had it
    // then).
    xcb_window_t focusWindowLocked(xcb_get_input_focus_cookie_t asked);
    std::shared_ptr<X11EventTap> dispatchLocked(const std::shared_ptr<X11GrabTicket>& ticket);
    void allowLocked(std::uint8_t mode);
    // The hold's grab, with its mark around it and the watchdog's limit.
    void grabMasterKeyboardLocked();
    void ungrabMasterKeyboardLocked();
    void grabServerLocked();
    void ungrabServerLocked();
    // Lets go of the hold's grab and the server without the lock, when the
    // thread that has the lock does not let it go in time.
    void letGoOfAStuckHold();
    // With mutex_ held: the state follows what letGoOfAStuckHold() did.
    void followStuckHoldLetGoLocked();
    // The hold's grab was let go of: what it took may follow its fence, and
    // its postings go out late.
    void holdLetGoLocked();
    // Where a test has the thread stand (X11InputOptions::HoldStall).
    void standStill() const;
    std::shared_ptr<X11EventTap> activeTapLocked() const;
    std::vector<std::shared_ptr<X11EventTap>> tapsLocked() const;

    // On the timer's thread: what is due now, and when it looks next.
    std::optional<Clock::time_point> onTimer();
    // Makes the grabs the active tap's chords with the locks in force; with
    // `reassert` sends the standing ones again.
    void applyGrabs(bool reassert);
    void reloadKeymap();
    void refreshDevices();

    const std::shared_ptr<X11Connection> connection_;
    const std::uint8_t xinputOpcode_;
    const std::uint8_t xkbFirstEvent_;
    const Duration tapTimeout_;
    const X11InputOptions options_;
    const Logger log_;
    std::unique_ptr<X11OwedKeysRecord> owedRecord_; // before poster_, which writes it
    X11KeyGrabs grabs_;
    std::unique_ptr<X11EventPump> pump_;
    Subscription pumpSubscription_;
    std::shared_ptr<SerialQueueThread> maintenance_;
    std::atomic<bool> keymapReloadScheduled_{false};
    // Since when the pump has been on the event it handles (steady clock
    // ticks); 0 while it waits for the next.
    std::atomic<Clock::rep> pumpBusySince_{0};
    std::atomic<bool> regrabScheduled_{false};

    // Timed: the watchdog gives up waiting for it when a hold outlives its
    // limit.
    mutable std::timed_mutex mutex_;
    bool stopping_ = false;
    X11InputDevices devices_;
    std::shared_ptr<const X11Keymap> keymap_;
    std::unique_ptr<X11KeyboardState> keyboard_;
    std::uint32_t locks_ = 0; // the server's locked modifiers, as it last told
    X11InputPoster poster_; // under mutex_
    std::vector<std::weak_ptr<X11EventTap>> taps_; // oldest first
    X11PressMatcher presses_;
    xcb_window_t fenceWindow_ = XCB_WINDOW_NONE; // ours alone: a fence sent to it comes back to us
    xcb_atom_t holdMarkAtom_ = XCB_ATOM_NONE;
    bool holdMarked_ = false; // our hold's grab and its mark are on the server
    // While the hold's grab stands, when the watchdog lets go of it.
    std::optional<Clock::time_point> holdGrabbedUntil_;
    // The watchdog let go of a hold whose fence the pump has not read since.
    std::atomic<bool> holdLetGoLate_{false};
    // holdGrabbedUntil_ for the watchdog without the lock (steady clock
    // ticks, 0: no hold's grab), and whether it let go without the lock.
    std::atomic<Clock::rep> holdLetGoBy_{0};
    std::atomic<xcb_input_device_id_t> heldKeyboard_{0}; // the master the hold's grab is on
    std::atomic<bool> letGoWithoutTheLock_{false};
    // Held by the watchdog from its claim of a stuck hold until it has
    // told of the let-go: whoever reads letGoWithoutTheLock_ after the
    // ungrab went out reads it set.
    std::mutex letGoLock_;
    // A test's (X11InputOptions): a stall owed once the lock is let go of,
    // and until when the watchdog stands still with a stalled stream.
    std::atomic<bool> stallAfterHold_{false};
    std::atomic<Clock::rep> watchdogStillUntil_{0};
    bool keyLetGoAmidALateRead_ = false; // under mutex_
    std::optional<Hold> hold_;
    std::bitset<256> releasedEarly_; // chord keys whose user's release is still to come
    std::uint32_t holdFences_ = 0;
    std::vector<std::shared_ptr<X11GrabTicket>> tickets_;
    // While a tap decides a press taken under our grab, when the watchdog
    // lets go of the keyboard.
    std::optional<Clock::time_point> heldDeadline_;
    // While we hold the server for a hold's postings, until when at most.
    std::optional<Clock::time_point> serverGrabbedUntil_;
    std::mutex changeLock_; // one grab change at a time
    KeyChordSet heldBack_;  // under changeLock_
    // Taps owed a flush of the events they watch, and when.
    std::vector<std::pair<std::weak_ptr<X11EventTap>, Clock::time_point>> flushes_;
    std::unique_ptr<X11InputTimer> timer_; // last: it ends first
};

} // namespace platform
