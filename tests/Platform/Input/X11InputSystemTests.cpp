// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoldMarkWatch.h"
#include "tests/Support/TestMain/RegisteredWaits.h"
#include "KeyLog.h"
#include "WindowManagerRequests.h"
#include "X11Session.h"

#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Xkb.h"
#include "tests/Platform/Input/LoopThread.h"
#include "tests/Platform/Input/Standing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform {
namespace {

using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::keysLeftDown;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionInput;

constexpr std::uint16_t keyC = 8;
constexpr std::uint16_t keyX = 7;
constexpr InputEventMask keys = inputEventMaskBit(InputEventType::keyDown) |
    inputEventMaskBit(InputEventType::keyUp) | inputEventMaskBit(InputEventType::flagsChanged);

using testing::LoopThread;

// A tap timeout that no callback here comes near, however busy the machine:
// only the test of a hung callback holds a tap to a limit (the agent's own
// half a second would let a chord through whenever the tap's thread waited
// that long for a processor).
constexpr Duration patientTap = std::chrono::seconds(30);

// How long a key typed, or one the stream posts or lets pass, may take to
// reach the client or the tap: the stream, the server and the client take
// milliseconds over it, and ten seconds is what two busy processors beside
// a compile need many times over. Waits for keys inside a test's loops, and
// those that follow a wait of their own, take it.
constexpr std::chrono::milliseconds keyAnswer = std::chrono::seconds(10);

struct Seen {
    std::mutex mutex;
    std::vector<InputEvent> events;
    std::vector<InputEventType> notices;

    void add(InputEventType type, const InputEvent& event)
    {
        std::lock_guard lock(mutex);
        if (type == InputEventType::tapDisabledByTimeout || type == InputEventType::tapDisabledByUserInput)
            notices.push_back(type);
        else
            events.push_back(event);
    }
    std::vector<InputEvent> all()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

// Each key of `records` as (press, keysym), the way the tests spell what a
// client is to receive.
std::vector<std::pair<bool, std::uint32_t>> strokesOf(const std::vector<tervalin::testing::KeyRecord>& records)
{
    std::vector<std::pair<bool, std::uint32_t>> strokes;
    for (const auto& record : records)
        strokes.emplace_back(record.press, record.keysym);
    return strokes;
}

// What the recorder saw, as (press, keysym) pairs.
std::vector<std::pair<bool, std::uint32_t>> strokes(const std::filesystem::path& log)
{
    return strokesOf(readKeyLog(log));
}

class X11InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        log_ = session_->directory() / "keys.log";
        session_->startKeyRecorder("Recorder", "Recorder", log_);
        ASSERT_TRUE(session_->waitForActiveClass("Recorder")) << session_->logs();
        ASSERT_TRUE(eventually([&] { return tervalin::testing::keyLogHasLine(log_, "focus-in"); }));
    }

    // A tap whose callback records everything and asks `decide` for the
    // verdict on key-downs.
    std::shared_ptr<EventTap> makeTap(X11InputSystem& input,
                                      std::function<InputEvent*(InputEvent&)> decide = nullptr)
    {
        auto tap = input.createSessionEventTap(keys, [this, decide](InputEventType type, InputEvent& event) {
            seen_.add(type, event);
            if (decide && type == InputEventType::keyDown)
                return decide(event);
            return &event;
        });
        EXPECT_TRUE(tap && tap->addToRunLoop(loop_.loop()));
        return tap;
    }

    bool recorded(std::size_t count, std::chrono::milliseconds limit = X11Session::startLimit,
                  tervalin::testing::WaitSite site = {})
    {
        return eventually([&] { return readKeyLog(log_).size() >= count; }, limit, site);
    }

    // Ends the stream: whatever it sent, also late, the server has carried
    // out once it lets another client grab a chord the stream held back
    // (Control+C): the stream's grabs go after everything it sent.
    bool endStream(std::optional<X11InputSystem>& input, tervalin::testing::WaitSite site = {})
    {
        input.reset();
        const auto connection = session_->connection();
        xcb_connection_t* c = connection->get();
        const auto master = X11InputDevices::query(c).masterKeyboard;
        const xcb_keycode_t keycode = session_->input().keycode(XKB_KEY_c);
        const std::uint32_t control = XCB_MOD_MASK_CONTROL;
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
        return eventually(
            [&] {
                const auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(
                    c,
                    xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, connection->root(), XCB_CURSOR_NONE, keycode,
                                                     master, 1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                                                     XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                                     XCB_INPUT_GRAB_OWNER_NO_OWNER, &mask, &control),
                    nullptr));
                const bool ours = reply && reply->num_modifiers == 0;
                if (ours) {
                    xcb_input_xi_passive_ungrab_device(c, connection->root(), keycode, master, 1,
                                                       XCB_INPUT_GRAB_TYPE_KEYCODE, &control);
                    connection->sync();
                }
                return ours;
            },
            keyAnswer, site);
    }

    // What `log`'s client, `window`, received before a last key typed into
    // it once the stream has ended: everything that was sent to it before.
    // None, and a failure, when that key does not come last.
    std::optional<std::vector<tervalin::testing::KeyRecord>> recordsBeforeALastKey(
        const std::filesystem::path& log, xcb_window_t window, tervalin::testing::WaitSite site = {})
    {
        if (session_->state().inputFocus() != window) {
            activateWindow(*session_, window);
            if (!eventually([&] { return session_->state().inputFocus() == window; }, X11Session::startLimit, site)) {
                ADD_FAILURE() << "the window that is to take the last key has no focus";
                return std::nullopt;
            }
        }
        const auto before = readKeyLog(log).size();
        session_->input().tap(XKB_KEY_a);
        std::vector<tervalin::testing::KeyRecord> records;
        const auto last = [&] {
            records = readKeyLog(log);
            return records.size() >= before + 2 && records[records.size() - 2].press &&
                records[records.size() - 2].keysym == XKB_KEY_a && !records.back().press &&
                records.back().keysym == XKB_KEY_a;
        };
        if (!eventually(last, keyAnswer, site)) {
            ADD_FAILURE() << "the last key did not come last: " << describe(readKeyLog(log));
            return std::nullopt;
        }
        records.resize(records.size() - 2);
        return records;
    }

    std::optional<X11Session> session_;
    std::filesystem::path log_;
    std::shared_ptr<SimProcessTrust> trust_ = std::make_shared<SimProcessTrust>(true, true);
    LoopThread loop_;
    Seen seen_;
};

TEST_F(X11InputSystemTest, KeysOutsideTheInterceptedChordsAreWatchedAndReachTheClientUntouched)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    auto tap = makeTap(input, [](InputEvent&) { return nullptr; }); // would swallow, but may not
    tap->setInterceptedKeys(KeyChordSet());
    session_->input().chord({XKB_KEY_Shift_L}, XKB_KEY_c);
    ASSERT_TRUE(recorded(4));
    EXPECT_EQ(strokes(log_), (std::vector<std::pair<bool, std::uint32_t>>{
                                 {true, XKB_KEY_Shift_L}, {true, XKB_KEY_c}, {false, XKB_KEY_c}, {false, XKB_KEY_Shift_L}}));

    ASSERT_TRUE(eventually([&] { return seen_.all().size() == 4; })) << seen_.all().size();
    const auto events = seen_.all();
    EXPECT_EQ(events[0].type(), InputEventType::flagsChanged);
    EXPECT_EQ(events[0].flags(), InputEventFlags::shift);
    EXPECT_EQ(events[0].integerValueField(InputEventField::keyboardEventKeycode), 56);
    EXPECT_EQ(events[1], InputEvent::keyboard(keyC, true, InputEventFlags::shift));
    EXPECT_EQ(events[2], InputEvent::keyboard(keyC, false, InputEventFlags::shift));
    EXPECT_EQ(events[3].type(), InputEventType::flagsChanged);
    EXPECT_EQ(events[3].flags(), 0u);
}

// The same on XTest's own keyboard, as scripts type, and on the server's,
// as a user types: a rewrite goes out on the keyboard its press came from,
// so no client has to read the keymap again for it.
class X11RewriteFixture : public X11InputSystemTest {
protected:
    void useKeyboard(X11SessionInput::Keyboard keyboard)
    {
        // The first key of a keyboard that did not type last makes every
        // client read the keymap again, before that key reaches it.
        session_->input().useKeyboard(keyboard);
        session_->input().tap(XKB_KEY_Shift_L);
        ASSERT_TRUE(recorded(2)) << describe(readKeyLog(log_));
        mappingsBefore_ = mappings();
    }

    int mappings() const
    {
        std::ifstream in(log_);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line == "mapping" ? 1 : 0;
        return count;
    }

    // A tap that rewrites Control+C into Command+C once `open` lets it.
    std::shared_ptr<EventTap> makeRewritingTap(X11InputSystem& input)
    {
        KeyChordSet chords;
        chords.add(keyC, InputEventFlags::control);
        return makeGatedTap(input, chords, [](InputEvent& event) {
            event.setFlags(InputEventFlags::command);
            return &event;
        });
    }

    // A tap holding back `chords` whose verdict waits until `open`.
    std::shared_ptr<EventTap> makeGatedTap(X11InputSystem& input, const KeyChordSet& chords,
                                           std::function<InputEvent*(InputEvent&)> verdict)
    {
        auto tap = makeTap(input, [this, verdict](InputEvent& event) {
            std::unique_lock lock(gate_);
            deciding_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
            return verdict(event);
        });
        tap->setInterceptedKeys(chords);
        return tap;
    }

    bool waitUntilDeciding(tervalin::testing::WaitSite site = {})
    {
        std::unique_lock lock(gate_);
        return tervalin::testing::waitForCondition(changed_, lock, keyAnswer, [&] { return deciding_; },
                                                   "waitUntilDeciding", site);
    }

    void open()
    {
        {
            std::lock_guard lock(gate_);
            open_ = true;
        }
        changed_.notify_all();
    }

    int mappingsBefore_ = 0;
    std::mutex gate_;
    std::condition_variable changed_;
    bool open_ = false;
    bool deciding_ = false;
};

class X11InputRewriteTest : public X11RewriteFixture,
                            public ::testing::WithParamInterface<X11SessionInput::Keyboard> {
protected:
    void SetUp() override
    {
        X11RewriteFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useKeyboard(GetParam());
    }
};

TEST_P(X11InputRewriteTest, AnInterceptedChordIsRewrittenWhileTheUserStillHoldsItsModifier)
{
    std::optional<X11InputSystem> input(std::in_place, session_->display(), trust_, patientTap);
    auto tap = makeRewritingTap(*input);
    open();

    // Caps Lock on must not let the chord through. The user lets go of C
    // once the rewrite is through, as a user's key stays down far longer
    // than the rewrite takes; the server drops that release, since the
    // rewrite let go of C already.
    auto& keyboard = session_->input();
    keyboard.tap(XKB_KEY_Caps_Lock);
    keyboard.press(XKB_KEY_Control_L);
    keyboard.press(XKB_KEY_c);
    ASSERT_TRUE(recorded(11)) << describe(readKeyLog(log_)) << session_->logs();
    keyboard.release(XKB_KEY_c);
    keyboard.release(XKB_KEY_Control_L);
    keyboard.tap(XKB_KEY_Caps_Lock);
    // The rewrite's own keys never came back to the tap as the user's: once
    // a key typed after all of them reached the tap, it saw the user's
    // alone.
    keyboard.tap(XKB_KEY_a);
    ASSERT_TRUE(eventually([&] {
        const auto events = seen_.all();
        return !events.empty() && events.back() == InputEvent::keyboard(0, false);
    })) << seen_.all().size();
    EXPECT_EQ(seen_.all().size(), 10u);

    const std::vector<std::pair<bool, std::uint32_t>> expected{
        {true, XKB_KEY_Shift_L},    {false, XKB_KEY_Shift_L},   {true, XKB_KEY_Caps_Lock},
        {false, XKB_KEY_Caps_Lock}, {true, XKB_KEY_Control_L},  {false, XKB_KEY_Control_L},
        {true, XKB_KEY_Super_L},    {true, XKB_KEY_c},          {false, XKB_KEY_c},
        {false, XKB_KEY_Super_L},   {true, XKB_KEY_Control_L},  {false, XKB_KEY_Control_L},
        {true, XKB_KEY_Caps_Lock},  {false, XKB_KEY_Caps_Lock}, {true, XKB_KEY_a},
        {false, XKB_KEY_a}};
    ASSERT_TRUE(recorded(expected.size())) << describe(readKeyLog(log_));
    ASSERT_TRUE(endStream(input));
    const auto records = recordsBeforeALastKey(log_, *session_->waitForClient("Recorder"));
    ASSERT_TRUE(records);
    EXPECT_EQ(strokesOf(*records), expected) << describe(*records);
    EXPECT_TRUE(keysLeftDown(*records).empty());
    EXPECT_EQ(mappings(), mappingsBefore_);
}

// What the client received of keys other than modifiers: (press, keysym,
// the Shift, Control, Alt and Super it saw them with).
std::vector<std::tuple<bool, std::uint32_t, int>> typed(const std::vector<tervalin::testing::KeyRecord>& records)
{
    std::vector<std::tuple<bool, std::uint32_t, int>> result;
    for (const auto& record : records) {
        const bool modifier = record.keysym == XKB_KEY_Shift_L || record.keysym == XKB_KEY_Control_L ||
            record.keysym == XKB_KEY_Super_L || record.keysym == XKB_KEY_Alt_L;
        if (!modifier)
            result.emplace_back(record.press, record.keysym, record.state & 0x4D);
    }
    return result;
}

constexpr int control = 0x04;
constexpr int super = 0x40;

// The user goes on typing while the tap still decides, and while the
// chord's key is still down after: every key reaches the client in the
// order typed, after the rewrite, none is lost, a chord typed meanwhile is
// held back and rewritten in its turn, and nothing stays down.
struct TypedMeanwhile {
    const char* name;
    // While the tap decides on Control+C (both held), and once the rewrite
    // is through.
    std::function<void(X11SessionInput&)> whileDeciding;
    std::function<void(X11SessionInput&)> after;
    std::vector<std::tuple<bool, std::uint32_t, int>> received;
    // How many of them the rewrite and the keys typed while deciding are.
    std::size_t receivedWhileDeciding = 4;
};

const TypedMeanwhile typedMeanwhile[] = {
    {"LetGoAndTypedOn",
     [](X11SessionInput& keyboard) {
         keyboard.release(XKB_KEY_c);
         keyboard.release(XKB_KEY_Control_L);
         keyboard.tap(XKB_KEY_v);
     },
     [](X11SessionInput&) {},
     {{true, XKB_KEY_c, super}, {false, XKB_KEY_c, super}, {true, XKB_KEY_v, 0}, {false, XKB_KEY_v, 0}}},
    {"TypedWhileTheChordIsHeld",
     [](X11SessionInput& keyboard) { keyboard.tap(XKB_KEY_x); },
     [](X11SessionInput& keyboard) {
         keyboard.tap(XKB_KEY_y);
         keyboard.release(XKB_KEY_c);
         keyboard.release(XKB_KEY_Control_L);
     },
     {{true, XKB_KEY_c, super},
      {false, XKB_KEY_c, super},
      {true, XKB_KEY_x, control},
      {false, XKB_KEY_x, control},
      {true, XKB_KEY_y, control},
      {false, XKB_KEY_y, control}}},
    {"TheChordTypedAgain",
     [](X11SessionInput& keyboard) {
         keyboard.release(XKB_KEY_c);
         keyboard.tap(XKB_KEY_c);
         keyboard.release(XKB_KEY_Control_L);
     },
     [](X11SessionInput&) {},
     {{true, XKB_KEY_c, super}, {false, XKB_KEY_c, super}, {true, XKB_KEY_c, super}, {false, XKB_KEY_c, super}}},
    {"AKeyAndTheChordTypedAfreshAfterLettingGo",
     [](X11SessionInput& keyboard) {
         keyboard.release(XKB_KEY_c);
         keyboard.release(XKB_KEY_Control_L);
         keyboard.tap(XKB_KEY_x);
         keyboard.press(XKB_KEY_Control_L);
         keyboard.tap(XKB_KEY_c);
         keyboard.release(XKB_KEY_Control_L);
     },
     [](X11SessionInput&) {},
     {{true, XKB_KEY_c, super},
      {false, XKB_KEY_c, super},
      {true, XKB_KEY_x, 0},
      {false, XKB_KEY_x, 0},
      {true, XKB_KEY_c, super},
      {false, XKB_KEY_c, super}},
     6},
};

TEST_P(X11InputRewriteTest, KeysTypedWhileARewriteIsDecidedOrItsKeyIsDownFollowItInOrder)
{
    for (const auto& row : typedMeanwhile) {
        SCOPED_TRACE(row.name);
        {
            std::lock_guard lock(gate_);
            open_ = false;
            deciding_ = false;
        }
        X11InputSystem input(session_->display(), trust_, patientTap);
        auto tap = makeRewritingTap(input);
        const auto before = readKeyLog(log_).size();
        auto& keyboard = session_->input();
        keyboard.press(XKB_KEY_Control_L);
        keyboard.press(XKB_KEY_c);
        ASSERT_TRUE(waitUntilDeciding());
        row.whileDeciding(keyboard);
        keyboard.sync();
        open();
        // The rewrite and the keys typed while deciding go out as one run
        // of posts, which a key typed elsewhere may cut into while it is
        // on its way: the user types on once the run is in.
        ASSERT_TRUE(eventually([&] {
            const auto records = readKeyLog(log_);
            return std::any_of(records.begin() + static_cast<std::ptrdiff_t>(before), records.end(),
                               [](const auto& record) { return !record.press && record.keysym == XKB_KEY_Super_L; }) &&
                typed({records.begin() + static_cast<std::ptrdiff_t>(before), records.end()}).size() >=
                row.receivedWhileDeciding;
        }, keyAnswer)) << describe(readKeyLog(log_));
        row.after(keyboard);
        keyboard.tap(XKB_KEY_a);
        auto received = row.received;
        received.emplace_back(true, XKB_KEY_a, 0);
        received.emplace_back(false, XKB_KEY_a, 0);
        ASSERT_TRUE(eventually([&] {
            const auto records = readKeyLog(log_);
            return typed({records.begin() + static_cast<std::ptrdiff_t>(before), records.end()}).size() >=
                received.size() && keysLeftDown(records).empty();
        }, keyAnswer)) << describe(readKeyLog(log_));
        const auto records = readKeyLog(log_);
        EXPECT_EQ(typed({records.begin() + static_cast<std::ptrdiff_t>(before), records.end()}), received)
            << describe(records);
        EXPECT_EQ(mappings(), mappingsBefore_);
    }
}

// A quick hand: the chord typed again, or a key, a moment after the first,
// while the rewrite is on its way out. Each chord is rewritten in its turn
// and reaches the client once, whichever moment the next keys land in; the
// moments are the test's own round trips to the server, one more each time.
TEST_P(X11InputRewriteTest, ChordsTypedWhileTheLastRewriteGoesOutAreEachRewrittenInTurn)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    auto tap = makeRewritingTap(input);
    open();
    auto& keyboard = session_->input();
    const std::vector<std::tuple<bool, std::uint32_t, int>> received{
        {true, XKB_KEY_c, super}, {false, XKB_KEY_c, super}, {true, XKB_KEY_c, super},
        {false, XKB_KEY_c, super}, {true, XKB_KEY_x, 0},      {false, XKB_KEY_x, 0}};
    for (int roundTrips = 0; roundTrips < 12; ++roundTrips) {
        SCOPED_TRACE(roundTrips);
        const auto before = static_cast<std::ptrdiff_t>(readKeyLog(log_).size());
        const auto typedThisTime = [&] {
            const auto records = readKeyLog(log_);
            return typed({records.begin() + before, records.end()});
        };
        keyboard.chordsApart(XKB_KEY_Control_L, XKB_KEY_c, XKB_KEY_c, roundTrips, roundTrips % 2 == 1);
        keyboard.tap(XKB_KEY_x);
        ASSERT_TRUE(eventually([&] {
            return typedThisTime().size() >= received.size() && keysLeftDown(readKeyLog(log_)).empty();
        }, keyAnswer)) << describe(readKeyLog(log_));
        ASSERT_EQ(typedThisTime(), received) << describe(readKeyLog(log_));
    }
    EXPECT_EQ(mappings(), mappingsBefore_);
}

// A slow tap, as a busy machine makes one: Control and Super trade places
// (each rewrite is a chord the tap holds back too), and the tap takes its
// time over a chord typed while the last one's rewrite goes out, far longer
// than a moment, while the user types on, chords among the keys. Every key
// reaches the client once, in the order typed, each chord rewritten in its
// turn, and nothing stays down.
TEST_P(X11InputRewriteTest, KeysTypedWhileASlowTapDecidesAChordTakenMeanwhileFollowInOrder)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    std::mutex gate;
    std::condition_variable changed;
    int entered = 0;
    int decided = 0;
    int allowed = 1;
    auto tap = makeTap(input, [&](InputEvent& event) {
        const bool chord = event.integerValueField(InputEventField::keyboardEventKeycode) == keyC &&
            (event.flags() & (InputEventFlags::control | InputEventFlags::command)) != 0;
        if (!chord)
            return &event;
        std::unique_lock lock(gate);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [&] { return decided < allowed; });
        ++decided;
        changed.notify_all();
        event.setFlags(event.flags() & InputEventFlags::control ? InputEventFlags::command : InputEventFlags::control);
        return &event;
    });
    KeyChordSet chords;
    chords.add(keyC, InputEventFlags::control);
    chords.add(keyC, InputEventFlags::command);
    tap->setInterceptedKeys(chords);
    // Until the tap has begun deciding its `count`th chord.
    const auto deciding = [&](int count) {
        std::unique_lock lock(gate);
        return tervalin::testing::waitForCondition(changed, lock, keyAnswer, [&] { return entered >= count; },
                                                   "the tap deciding a chord");
    };
    const auto allow = [&](int count) {
        {
            std::lock_guard lock(gate);
            allowed = count;
        }
        changed.notify_all();
    };

    auto& keyboard = session_->input();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const auto before = static_cast<std::ptrdiff_t>(readKeyLog(log_).size());
        const auto typedThisTime = [&] {
            const auto records = readKeyLog(log_);
            return typed({records.begin() + before, records.end()});
        };
        const int first = 4 * round;
        {
            std::lock_guard lock(gate);
            allowed = first + 1;
        }
        // Control+C, decided at once, and Super+C right behind it, which
        // the tap takes long to decide: the keys typed meanwhile wait.
        keyboard.chord({XKB_KEY_Control_L}, XKB_KEY_c);
        keyboard.chord({XKB_KEY_Super_L}, XKB_KEY_c);
        keyboard.type("x");
        ASSERT_TRUE(deciding(first + 2));
        // Answered once the server serves others again, while the tap still
        // decides.
        keyboard.sync();
        keyboard.type("y");
        keyboard.chordsApart(XKB_KEY_Control_L, XKB_KEY_c, XKB_KEY_c, round, round % 2 == 1);
        keyboard.type("z");
        keyboard.sync();
        allow(first + 4);
        keyboard.type("w");
        const std::vector<std::tuple<bool, std::uint32_t, int>> received{
            {true, XKB_KEY_c, super},  {false, XKB_KEY_c, super},  {true, XKB_KEY_c, control},
            {false, XKB_KEY_c, control}, {true, XKB_KEY_x, 0},      {false, XKB_KEY_x, 0},
            {true, XKB_KEY_y, 0},      {false, XKB_KEY_y, 0},      {true, XKB_KEY_c, super},
            {false, XKB_KEY_c, super}, {true, XKB_KEY_c, super},   {false, XKB_KEY_c, super},
            {true, XKB_KEY_z, 0},      {false, XKB_KEY_z, 0},      {true, XKB_KEY_w, 0},
            {false, XKB_KEY_w, 0}};
        ASSERT_TRUE(eventually([&] {
            return typedThisTime().size() >= received.size() && keysLeftDown(readKeyLog(log_)).empty();
        }, keyAnswer)) << describe(readKeyLog(log_));
        ASSERT_EQ(typedThisTime(), received) << describe(readKeyLog(log_));
    }
    EXPECT_EQ(mappings(), mappingsBefore_);
}

// A dropped chord: what is typed while its verdict is pending and while its
// key is still down reaches the client in order, and the key itself never.
TEST_P(X11InputRewriteTest, KeysTypedWhileADroppedChordIsDecidedOrItsKeyIsDownReachTheClient)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    KeyChordSet chords;
    chords.add(keyX, InputEventFlags::control);
    auto tap = makeGatedTap(input, chords, [](InputEvent&) -> InputEvent* { return nullptr; });
    auto& keyboard = session_->input();
    keyboard.press(XKB_KEY_Control_L);
    keyboard.press(XKB_KEY_x);
    ASSERT_TRUE(waitUntilDeciding());
    keyboard.tap(XKB_KEY_a);
    keyboard.sync();
    open();
    ASSERT_TRUE(eventually([&] { return typed(readKeyLog(log_)).size() >= 2; })) << describe(readKeyLog(log_));
    keyboard.tap(XKB_KEY_b);
    keyboard.release(XKB_KEY_x);
    keyboard.release(XKB_KEY_Control_L);
    keyboard.tap(XKB_KEY_k);

    const std::vector<std::tuple<bool, std::uint32_t, int>> received{
        {true, XKB_KEY_a, control}, {false, XKB_KEY_a, control}, {true, XKB_KEY_b, control},
        {false, XKB_KEY_b, control}, {true, XKB_KEY_k, 0},         {false, XKB_KEY_k, 0}};
    ASSERT_TRUE(eventually([&] { return typed(readKeyLog(log_)).size() >= received.size(); }))
        << describe(readKeyLog(log_));
    const auto records = readKeyLog(log_);
    EXPECT_EQ(typed(records), received) << describe(records);
    EXPECT_TRUE(keysLeftDown(records).empty()) << describe(records);
    // The taps saw the dropped key go up.
    ASSERT_TRUE(eventually([&] {
        const auto events = seen_.all();
        return std::any_of(events.begin(), events.end(), [](const InputEvent& event) {
            return event.type() == InputEventType::keyUp &&
                event.integerValueField(InputEventField::keyboardEventKeycode) == keyX;
        });
    }));
}

// Asks the window manager to give `window` the focus, as a pager does:
// whether the server gives it the keyboard's focus then.
bool focusOn(X11Session& session, xcb_window_t window, tervalin::testing::WaitSite site = {})
{
    activateWindow(session, window);
    return eventually([&] { return session.state().inputFocus() == window; }, X11Session::startLimit, site);
}

using Received = std::vector<std::tuple<bool, std::uint32_t, int>>;
const Received theRewrite{{true, XKB_KEY_c, super}, {false, XKB_KEY_c, super}};

// The thread that took the keyboard for a rewrite stands still, at one of
// three moments: with the stream's lock or without, right after it took the
// keyboard, or with the lock once the hold's fence is back, just before the
// postings go out. The watchdog lets go of the keyboard meanwhile. The user
// may have typed on behind the chord, which the hold took; while the thread
// stands the user lets go of some of the chord's keys, whose releases reach
// the clients at once, and may go on to another window and type there.
// Once the thread is back, what the hold took and the rewrite go out into
// the window they were typed in, the rewrite made for the keys as the user
// holds them then, or nowhere once that window has lost the focus, and the
// log says so; a chord typed in the other window since goes there. Nothing
// stays down, and a key typed after carries no modifier.
struct LateRewrite {
    const char* name;
    // Typed right behind the chord, while the keyboard waits for its
    // verdict: the hold takes them.
    std::vector<std::pair<std::uint32_t, bool>> takenByTheHold;
    // Let go of while the thread stands; what is still held once the
    // thread is back is let go of then.
    std::vector<std::uint32_t> letGoWhileStanding;
    // Pressed while the thread stands.
    std::optional<std::uint32_t> pressedWhileStanding;
    bool focusMoves = false;
    // The chord typed again, in the other window, while the thread stands.
    bool chordThere = false;
    // What the keyboard lets go of between the late rewrite's read of its
    // keys and the rewrite (X11InputOptions::letGoAmidALateRead).
    std::optional<std::uint32_t> letGoAmidTheRead;
    // What the window the chord was typed in, and the other one, receive
    // before the key typed after (typed()), and how many lines say that
    // what the hold took went nowhere.
    Received here;
    Received there;
    int wentNowhere = 0;
    // Also with the thread standing just before the postings go out.
    bool beforeThePostingsToo = false;
};

const std::vector<std::pair<std::uint32_t, bool>> chordLetGo{{XKB_KEY_c, false}, {XKB_KEY_Control_L, false}};
const std::vector<std::pair<std::uint32_t, bool>> xTypedAndLetGo{
    {XKB_KEY_c, false}, {XKB_KEY_x, true}, {XKB_KEY_x, false}, {XKB_KEY_Control_L, false}};

const LateRewrite lateRewrites[] = {
    {"BothHeld", {}, {}, {}, false, false, {}, theRewrite, {}, 0, false},
    {"ControlHeld", {}, {XKB_KEY_c}, {}, false, false, {}, theRewrite, {}, 0, false},
    {"NoneHeld", {}, {XKB_KEY_c, XKB_KEY_Control_L}, {}, false, false, {}, theRewrite, {}, 0, true},
    {"BothHeldFocusMoved", {}, {}, {}, true, false, {}, {}, {}, 1, true},
    {"NoneHeldFocusMoved", {}, {XKB_KEY_c, XKB_KEY_Control_L}, {}, true, false, {}, {}, {}, 1, false},
    {"KeysTypedBehind",
     xTypedAndLetGo,
     {},
     {},
     false,
     false,
     {},
     {{true, XKB_KEY_c, super}, {false, XKB_KEY_c, super}, {true, XKB_KEY_x, control}, {false, XKB_KEY_x, control}},
     {},
     0,
     true},
    {"KeysTypedBehindFocusMoved", xTypedAndLetGo, {}, {}, true, false, {}, {}, {}, 1, true},
    {"AChordTypedInTheOtherWindow", chordLetGo, {}, {}, true, true, {}, {}, theRewrite, 1, true},
    {"ATargetModifierLetGoOfAmidTheRead", {}, {}, XKB_KEY_Super_L, false, false, XKB_KEY_Super_L, theRewrite, {}, 0,
     false},
};

using Moment = X11InputOptions::HoldStall::Mode;

struct LateCase {
    std::size_t row = 0;
    Moment moment = Moment::afterTheLock;
};

std::vector<LateCase> lateCases()
{
    std::vector<LateCase> cases;
    for (std::size_t row = 0; row < std::size(lateRewrites); ++row) {
        cases.push_back({row, Moment::afterTheLock});
        cases.push_back({row, Moment::holdingTheLock});
        if (lateRewrites[row].beforeThePostingsToo)
            cases.push_back({row, Moment::beforeThePostings});
    }
    return cases;
}

class X11LateRewriteTest
    : public X11RewriteFixture,
      public ::testing::WithParamInterface<std::tuple<X11SessionInput::Keyboard, LateCase>> {
protected:
    void SetUp() override
    {
        X11RewriteFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useKeyboard(std::get<0>(GetParam()));
    }
};

TEST_P(X11LateRewriteTest, ARewriteThatGoesOutLateLeavesTheKeysAsTheUserHoldsThemAndReachesNoOtherWindow)
{
    const LateRewrite& row = lateRewrites[std::get<1>(GetParam()).row];
    const Moment moment = std::get<1>(GetParam()).moment;
    open();
    const auto otherLog = session_->directory() / "other.log";
    session_->startKeyRecorder("Other", "Other", otherLog);
    const auto recorder = session_->waitForClient("Recorder");
    const auto other = session_->waitForClient("Other");
    ASSERT_TRUE(recorder && other) << session_->logs();
    ASSERT_TRUE(focusOn(*session_, *recorder)) << session_->logs();
    const ScopedLogCapture logged(ScopedLogCapture::Stderr::passThrough);
    const auto wentNowhere = [&] {
        const auto lines = logged.messagesAt(LogLevel::notice);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("went nowhere") != std::string::npos;
        }));
    };
    const auto received = [](const std::filesystem::path& log, std::size_t from) {
        const auto records = readKeyLog(log);
        return typed({records.begin() + static_cast<std::ptrdiff_t>(std::min(from, records.size())), records.end()});
    };
    auto& keyboard = session_->input();
    tervalin::testing::HoldMarkWatch marks(session_->display());
    // Covers the test's waits while the thread stands: the let-go and the
    // focus.
    testing::Standing standing(keyAnswer + X11Session::startLimit);
    X11InputOptions options{true, std::nullopt, {X11Session::startLimit, moment, [&standing] { standing.stand(); }}};
    if (row.letGoAmidTheRead)
        options.letGoAmidALateRead = keyboard.keycode(*row.letGoAmidTheRead);
    std::optional<X11InputSystem> input(std::in_place, session_->display(), trust_, std::chrono::milliseconds(200),
                                        options);
    // Before the stream goes, which waits for the thread.
    const struct EndOfStanding {
        testing::Standing& standing;
        ~EndOfStanding() { standing.end(); }
    } endOfStanding{standing};
    auto tap = makeRewritingTap(*input);
    const auto before = readKeyLog(log_).size();
    const auto otherBefore = readKeyLog(otherLog).size();

    // The keys the user holds, as the chord and what follows leave them.
    std::vector<std::uint32_t> held;
    const auto follow = [&](std::uint32_t key, bool press) {
        std::erase(held, key);
        if (press)
            held.push_back(key);
    };
    // All in before the stream can answer the chord: what follows it waits
    // behind it, and the hold takes it.
    std::vector<std::pair<std::uint32_t, bool>> typedFirst{{XKB_KEY_Control_L, true}, {XKB_KEY_c, true}};
    typedFirst.insert(typedFirst.end(), row.takenByTheHold.begin(), row.takenByTheHold.end());
    keyboard.strokesAtOnce(typedFirst);
    for (const auto& [key, press] : typedFirst)
        follow(key, press);
    // Taken, and let go of by the watchdog while the thread stands.
    ASSERT_TRUE(eventually([&] { return marks.lastStood().has_value(); }, keyAnswer));
    for (const auto key : row.letGoWhileStanding) {
        keyboard.release(key);
        follow(key, false);
    }
    if (row.pressedWhileStanding) {
        keyboard.press(*row.pressedWhileStanding);
        follow(*row.pressedWhileStanding, true);
    }
    if (row.focusMoves)
        ASSERT_TRUE(focusOn(*session_, *other)) << session_->logs();
    // The keyboard waits for the stream's verdict on it meanwhile.
    if (row.chordThere)
        keyboard.chord({XKB_KEY_Control_L}, XKB_KEY_c);
    keyboard.sync();
    if (row.letGoAmidTheRead)
        follow(*row.letGoAmidTheRead, false);
    standing.end();
    // The thread is back: what it had to post is out, wherever it went, or
    // went nowhere; and so is a key let go of amid the late rewrite's read,
    // which the stream took and lets go of behind the rewrite.
    const auto letGoAmid = [&] {
        const auto records = readKeyLog(log_);
        return !row.letGoAmidTheRead ||
            std::any_of(records.begin() + static_cast<std::ptrdiff_t>(std::min(before, records.size())), records.end(),
                        [&](const auto& record) { return !record.press && record.keysym == *row.letGoAmidTheRead; });
    };
    ASSERT_TRUE(eventually([&] {
        return received(log_, before).size() >= row.here.size() &&
            received(otherLog, otherBefore).size() >= row.there.size() && wentNowhere() >= row.wentNowhere &&
            letGoAmid();
    }, keyAnswer)) << "here:\n" << describe(readKeyLog(log_)) << "there:\n" << describe(readKeyLog(otherLog));
    for (const auto key : std::vector<std::uint32_t>(held))
        keyboard.release(key);
    keyboard.tap(XKB_KEY_k);

    // The key typed after goes where the focus is.
    auto here = row.here;
    auto there = row.there;
    for (const bool press : {true, false})
        (row.focusMoves ? there : here).emplace_back(press, XKB_KEY_k, 0);
    // The window with the focus first: the other takes it for its last key.
    ASSERT_TRUE(endStream(input));
    std::optional<std::vector<tervalin::testing::KeyRecord>> hereRecords;
    std::optional<std::vector<tervalin::testing::KeyRecord>> thereRecords;
    if (row.focusMoves)
        thereRecords = recordsBeforeALastKey(otherLog, *other);
    hereRecords = recordsBeforeALastKey(log_, *recorder);
    if (!row.focusMoves)
        thereRecords = recordsBeforeALastKey(otherLog, *other);
    ASSERT_TRUE(hereRecords && thereRecords);
    EXPECT_EQ(typed({hereRecords->begin() + static_cast<std::ptrdiff_t>(before), hereRecords->end()}), here)
        << "here:\n" << describe(*hereRecords);
    EXPECT_EQ(typed({thereRecords->begin() + static_cast<std::ptrdiff_t>(otherBefore), thereRecords->end()}), there)
        << "there:\n" << describe(*thereRecords);
    EXPECT_EQ(wentNowhere(), row.wentNowhere);
    // The window that lost the focus may believe a key the user held then
    // down still, as it does for any key; the server holds none.
    const auto& focused = row.focusMoves ? *thereRecords : *hereRecords;
    const auto focusedBefore = static_cast<std::ptrdiff_t>(row.focusMoves ? otherBefore : before);
    EXPECT_TRUE(keysLeftDown({focused.begin() + focusedBefore, focused.end()}).empty()) << describe(focused);
    xcb_connection_t* c = session_->connection()->get();
    const auto keymap = x11Reply(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    ASSERT_TRUE(keymap);
    EXPECT_TRUE(std::all_of(std::begin(keymap->keys), std::end(keymap->keys), [](std::uint8_t keys) { return keys == 0; }))
        << "a key stays down on the server";
    EXPECT_EQ(mappings(), mappingsBefore_);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, X11InputRewriteTest,
                         ::testing::Values(X11SessionInput::Keyboard::xtest, X11SessionInput::Keyboard::server),
                         [](const auto& testInfo) {
                             return testInfo.param == X11SessionInput::Keyboard::xtest ? "XTestKeyboard" : "ServerKeyboard";
                         });

INSTANTIATE_TEST_SUITE_P(
    Rows, X11LateRewriteTest,
    ::testing::Combine(::testing::Values(X11SessionInput::Keyboard::xtest, X11SessionInput::Keyboard::server),
                       ::testing::ValuesIn(lateCases())),
    [](const ::testing::TestParamInfo<X11LateRewriteTest::ParamType>& info) {
        const auto keyboard = std::get<0>(info.param);
        const LateCase lateCase = std::get<1>(info.param);
        const char* moment = lateCase.moment == Moment::afterTheLock     ? "AfterTheLock"
                             : lateCase.moment == Moment::holdingTheLock ? "HoldingTheLock"
                                                                         : "BeforeThePostings";
        return std::string(lateRewrites[lateCase.row].name) + moment +
            (keyboard == X11SessionInput::Keyboard::xtest ? "XTestKeyboard" : "ServerKeyboard");
    });

// The grabs follow Caps Lock and Num Lock, whether a key or a program
// turns them on or off, and a chord right after a lock key is held back.
TEST_F(X11InputSystemTest, ChordsAreHeldBackWhicheverLocksAreOn)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    auto tap = makeTap(input, [](InputEvent& event) {
        event.setFlags(InputEventFlags::command);
        return &event;
    });
    KeyChordSet chords;
    chords.add(keyC, InputEventFlags::control);
    tap->setInterceptedKeys(chords);
    auto& keyboard = session_->input();
    auto supers = [&] {
        const auto records = readKeyLog(log_);
        return std::count_if(records.begin(), records.end(),
                             [](const auto& record) { return record.press && record.keysym == XKB_KEY_Super_L; });
    };

    // Num Lock turned on and off by a program: the grabs follow once the
    // server has said so.
    const auto connection = X11Connection::open(session_->display());
    xcb_connection_t* c = connection->get();
    std::free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr));
    long rewritten = 0;
    for (const std::uint8_t numLock : {0x10, 0x00}) {
        xcb_xkb_latch_lock_state(c, XCB_XKB_ID_USE_CORE_KBD, 0x10, numLock, 0, 0, 0, 0, 0);
        connection->sync();
        ASSERT_TRUE(eventually([&] {
            const auto before = readKeyLog(log_).size();
            keyboard.chord({XKB_KEY_Control_L}, XKB_KEY_c);
            return recorded(before + 4, keyAnswer) && supers() > rewritten;
        })) << describe(readKeyLog(log_));
        rewritten = supers();
    }

    // Num Lock, then both, then Caps Lock alone, then none, each typed
    // right before the chord.
    const std::uint32_t toggles[] = {XKB_KEY_Num_Lock, XKB_KEY_Caps_Lock, XKB_KEY_Num_Lock, XKB_KEY_Caps_Lock};
    for (auto toggle : toggles) {
        keyboard.tap(toggle);
        keyboard.chord({XKB_KEY_Control_L}, XKB_KEY_c);
        ASSERT_TRUE(eventually([&] { return supers() == rewritten + 1; }, keyAnswer)) << describe(readKeyLog(log_));
        ++rewritten;
    }
    EXPECT_TRUE(eventually([&] { return keysLeftDown(readKeyLog(log_)).empty(); }, keyAnswer))
        << describe(readKeyLog(log_));
}

TEST_F(X11InputSystemTest, ADroppedChordNeverReachesTheClientAndAnUnchangedOneDoes)
{
    std::optional<X11InputSystem> input(std::in_place, session_->display(), trust_, patientTap);
    auto tap = makeTap(*input, [](InputEvent& event) -> InputEvent* {
        return event.integerValueField(InputEventField::keyboardEventKeycode) == keyX ? nullptr : &event;
    });
    KeyChordSet chords;
    chords.add(keyX, InputEventFlags::control);
    chords.add(keyC, InputEventFlags::control);
    tap->setInterceptedKeys(chords);

    session_->input().chord({XKB_KEY_Control_L}, XKB_KEY_x);
    session_->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
    const std::vector<std::pair<bool, std::uint32_t>> expected{
        {true, XKB_KEY_Control_L}, {false, XKB_KEY_Control_L}, {true, XKB_KEY_Control_L},
        {true, XKB_KEY_c},         {false, XKB_KEY_c},         {false, XKB_KEY_Control_L}};
    ASSERT_TRUE(recorded(expected.size())) << describe(readKeyLog(log_));
    ASSERT_TRUE(endStream(input));
    const auto records = recordsBeforeALastKey(log_, *session_->waitForClient("Recorder"));
    ASSERT_TRUE(records);
    EXPECT_EQ(strokesOf(*records), expected) << describe(*records);
}

// While another client holds the keyboard, our grab catches nothing: a
// held-back chord typed then, and held, is only watched, as soon as the
// server has answered that nothing else is coming.
TEST_F(X11InputSystemTest, AChordAnotherClientsGrabTakesIsOnlyWatched)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    auto tap = makeTap(input, [](InputEvent&) -> InputEvent* { return nullptr; });
    KeyChordSet chords;
    chords.add(keyC, InputEventFlags::control);
    tap->setInterceptedKeys(chords);

    const auto other = X11Connection::open(session_->display());
    xcb_connection_t* c = other->get();
    auto grab = x11Reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, other->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);

    auto& keyboard = session_->input();
    keyboard.press(XKB_KEY_Control_L);
    keyboard.press(XKB_KEY_c);
    EXPECT_TRUE(eventually([&] {
        const auto events = seen_.all();
        return std::find(events.begin(), events.end(), InputEvent::keyboard(keyC, true, InputEventFlags::control)) !=
            events.end();
    })) << seen_.all().size();
    keyboard.release(XKB_KEY_c);
    keyboard.release(XKB_KEY_Control_L);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    other->sync();
    keyboard.tap(XKB_KEY_a);
    EXPECT_TRUE(eventually([&] {
        const auto strokesSeen = strokes(log_);
        return !strokesSeen.empty() && strokesSeen.back() == std::pair<bool, std::uint32_t>{false, XKB_KEY_a};
    })) << describe(readKeyLog(log_)) << " the keyboard is free again";
}

TEST_F(X11InputSystemTest, AHungCallbackCannotFreezeTheKeyboard)
{
    const auto limit = std::chrono::milliseconds(200);
    X11InputSystem input(session_->display(), trust_, limit);
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    auto tap = makeTap(input, [&](InputEvent&) -> InputEvent* {
        std::unique_lock lock(gate);
        opened.wait(lock, [&] { return open; });
        return nullptr;
    });
    KeyChordSet chords;
    chords.add(keyC, InputEventFlags::control);
    tap->setInterceptedKeys(chords);
    const auto letGo = [&] {
        {
            std::lock_guard lock(gate);
            open = true;
        }
        opened.notify_all();
    };
    // A check that fails below leaves no callback hanging for the tap's
    // end to wait for.
    const struct LetGoAtTheEnd {
        std::function<void()> letGo;
        ~LetGoAtTheEnd() { letGo(); }
    } letGoAtTheEnd{letGo};

    const auto start = std::chrono::steady_clock::now();
    session_->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
    session_->input().type("ok");
    // The held press passes unchanged once the limit is up, while the
    // callback still hangs (until the test lets it go below), and the keys
    // typed meanwhile follow it in order. Timed from before the chord was
    // typed: the press waited at least the limit, whatever else took time.
    ASSERT_TRUE(recorded(8)) << describe(readKeyLog(log_));
    EXPECT_GE(std::chrono::steady_clock::now() - start, limit) << "held back until the limit";
    EXPECT_EQ(strokes(log_), (std::vector<std::pair<bool, std::uint32_t>>{
                                 {true, XKB_KEY_Control_L}, {true, XKB_KEY_c}, {false, XKB_KEY_c},
                                 {false, XKB_KEY_Control_L}, {true, XKB_KEY_o}, {false, XKB_KEY_o},
                                 {true, XKB_KEY_k}, {false, XKB_KEY_k}}));
    EXPECT_FALSE(tap->isEnabled());
    // The thread that reads the input is still in the callback: the next
    // chord would freeze the keyboard with nobody here to read it, and the
    // agent says so when asked.
    EXPECT_TRUE(eventually([&] { return input.holdsKeyboardTooLong(); }));
    letGo();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(seen_.mutex);
        return seen_.notices == std::vector{InputEventType::tapDisabledByTimeout};
    }));
    EXPECT_TRUE(eventually([&] { return !input.holdsKeyboardTooLong(); }));
}

TEST_F(X11InputSystemTest, PostedKeysReachTheClientAndAreNotTakenForTheUsers)
{
    X11InputSystem input(session_->display(), trust_, patientTap);
    auto tap = makeTap(input);
    KeyChordSet chords;
    chords.add(9, InputEventFlags::command);
    tap->setInterceptedKeys(chords);

    auto down = input.createKeyboardEvent(EventSourceStateID::combinedSessionState, 9, true);
    auto up = input.createKeyboardEvent(EventSourceStateID::combinedSessionState, 9, false);
    ASSERT_TRUE(down && up);
    down->setFlags(InputEventFlags::command);
    up->setFlags(InputEventFlags::command);
    input.post(*down);
    input.post(*up);
    ASSERT_TRUE(recorded(6)) << describe(readKeyLog(log_));
    session_->input().tap(XKB_KEY_a);
    // The release carries Command as the press did.
    const std::vector<std::pair<bool, std::uint32_t>> expected{
        {true, XKB_KEY_Super_L},  {true, XKB_KEY_v},  {false, XKB_KEY_Super_L}, {true, XKB_KEY_Super_L},
        {false, XKB_KEY_v},       {false, XKB_KEY_Super_L}, {true, XKB_KEY_a},  {false, XKB_KEY_a}};
    ASSERT_TRUE(recorded(expected.size())) << describe(readKeyLog(log_));
    const auto records = readKeyLog(log_);
    EXPECT_EQ(strokes(log_), expected) << describe(records);
    EXPECT_EQ(records[1].state & 0xFF, 0x40) << describe(records);
    EXPECT_EQ(records[4].state & 0xFF, 0x40) << describe(records);
    EXPECT_TRUE(keysLeftDown(records).empty()) << describe(records);
    // Only the user's key reached the tap: once the user's next key (B, 11)
    // is there, everything before it is too.
    session_->input().tap(XKB_KEY_b);
    ASSERT_TRUE(eventually([&] { return seen_.all().size() >= 4 && seen_.all().back() == InputEvent::keyboard(11, false); }))
        << seen_.all().size();
    EXPECT_EQ(seen_.all(), (std::vector{InputEvent::keyboard(0, true), InputEvent::keyboard(0, false),
                                        InputEvent::keyboard(11, true), InputEvent::keyboard(11, false)}));
}

TEST_F(X11InputSystemTest, ThePointerMovesScrollsInWholeWheelClicksAndTellsItsButtons)
{
    // A window of its own at a known place, above everything, that hears
    // buttons.
    const auto connection = X11Connection::open(session_->display());
    xcb_connection_t* c = connection->get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 200, 150, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    connection->sync();

    X11InputSystem input(session_->display(), trust_, patientTap);
    ASSERT_TRUE(input.warp({260, 210}));
    ASSERT_TRUE(eventually([&] { return input.location() == InputPoint{260, 210}; }));
    // Down by 4.4 clicks' worth, up by less than one: 4 clicks of button 5,
    // then 1 of button 4; nothing at all for none.
    EXPECT_TRUE(input.postScrollWheel(-44));
    EXPECT_TRUE(input.postScrollWheel(3));
    EXPECT_TRUE(input.postScrollWheel(0));

    std::vector<int> buttons;
    ASSERT_TRUE(eventually([&] {
        while (auto* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_BUTTON_PRESS)
                buttons.push_back(reinterpret_cast<xcb_button_press_event_t*>(event)->detail);
            std::free(event);
        }
        return buttons.size() >= 5;
    }));
    EXPECT_EQ(buttons, (std::vector<int>{5, 5, 5, 5, 4}));
    EXPECT_EQ(input.location(), (InputPoint{260, 210})) << "scrolling leaves the pointer where it was";

    EXPECT_EQ(input.pressedMouseButtons(), 0u);
    session_->input().pressButton(1);
    session_->input().pressButton(3);
    session_->input().sync();
    EXPECT_EQ(input.pressedMouseButtons(), 0b11u) << "left and right";
    session_->input().releaseButton(3);
    session_->input().releaseButton(1);
    session_->input().sync();
    EXPECT_EQ(input.pressedMouseButtons(), 0u);
}

} // namespace
} // namespace platform
