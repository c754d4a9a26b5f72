// SPDX-License-Identifier: GPL-3.0-or-later
// What an event tap holds back, passes, drops and rewrites, run against the
// simulated session and an X session alike: the same keys typed under the
// same tap must reach the application in front the same on both.

#include "tests/Platform/Input/Contract/ContractKeyboard.h"
#include "tests/Platform/Input/LoopThread.h"

#include "X11Session.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/KeyChordSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>

namespace platform::contract {
namespace {

using Flags = InputEventFlags;
using tervalin::testing::eventually;

constexpr InputEventMask keyEvents = inputEventMaskBit(InputEventType::keyDown) |
    inputEventMaskBit(InputEventType::keyUp) | inputEventMaskBit(InputEventType::flagsChanged);
constexpr auto hungTapLimit = std::chrono::milliseconds(200);

// What a tap's callback answers for one event: the event as it was, the
// event changed in place, or nothing to drop it.
using Verdict = std::function<InputEvent*(InputEventType type, InputEvent& event)>;

bool isKeyDownOf(InputEventType type, const InputEvent& event, std::uint16_t key)
{
    return type == InputEventType::keyDown && event.integerValueField(InputEventField::keyboardEventKeycode) == key;
}

InputEvent* passEverything(InputEventType, InputEvent& event) { return &event; }

Verdict dropKeyDownsOf(std::uint16_t key)
{
    return [key](InputEventType type, InputEvent& event) { return isKeyDownOf(type, event, key) ? nullptr : &event; };
}

// What a case acts on: the keyboard, the tap, and the user's typing, which
// holds each key down until the tap has answered for it, as a user's key
// stays down far longer than a tap takes.
struct TapRun {
    ContractKeyboard& keyboard;
    EventTap& tap;
    std::function<void(const std::vector<Stroke>&)> type;
};

// What each case does as the user or as the tap's owner.
using Action = std::function<void(TapRun&)>;

Action typing(std::vector<Stroke> strokes)
{
    return [strokes](TapRun& run) { run.type(strokes); };
}

std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct TapCase {
    const char* name;
    // The chords the tap holds back: (key, modifiers).
    std::vector<std::pair<std::uint16_t, std::uint64_t>> intercepted;
    Verdict verdict;
    Action action;
    std::vector<ReceivedKey> received;
    // What the callback saw, when the case says; the sentinel left out.
    std::optional<std::vector<SeenKey>> seen = std::nullopt;
    std::optional<Duration> tapTimeout = std::nullopt;
    // Whether the tap is still enabled afterwards.
    bool enabledAfter = true;
};

const std::vector<SeenKey> controlC{{InputEventType::flagsChanged, Key::control, Flags::control},
                                    {InputEventType::keyDown, Key::c, Flags::control},
                                    {InputEventType::keyUp, Key::c, Flags::control},
                                    {InputEventType::flagsChanged, Key::control, 0}};

const std::vector<TapCase> cases{
    {.name = "AKeyOutsideTheChordsIsOnlyWatchedAndArrivesAsTyped",
     .intercepted = {{Key::x, Flags::control}},
     .verdict = [](InputEventType, InputEvent&) -> InputEvent* { return nullptr; },
     .action = typing(chord({Key::shift}, Key::c)),
     .received = {{true, Key::c, Flags::shift}, {false, Key::c, Flags::shift}},
     .seen = std::vector<SeenKey>{{InputEventType::flagsChanged, Key::shift, Flags::shift},
                                  {InputEventType::keyDown, Key::c, Flags::shift},
                                  {InputEventType::keyUp, Key::c, Flags::shift},
                                  {InputEventType::flagsChanged, Key::shift, 0}}},
    {.name = "ADroppedChordNeverArrivesNorItsRelease",
     .intercepted = {{Key::x, Flags::control}},
     .verdict = dropKeyDownsOf(Key::x),
     .action = typing(chord({Key::control}, Key::x)),
     .received = {}},
    {.name = "AChordPassedUnchangedArrivesAsTyped",
     .intercepted = {{Key::c, Flags::control}},
     .verdict = passEverything,
     .action = typing(chord({Key::control}, Key::c)),
     .received = {{true, Key::c, Flags::control}, {false, Key::c, Flags::control}},
     .seen = controlC},
    {.name = "AChordRewrittenArrivesAsTheRewriteItsReleaseToo",
     .intercepted = {{Key::c, Flags::control}},
     .verdict =
         [](InputEventType type, InputEvent& event) {
             if (isKeyDownOf(type, event, Key::c))
                 event.setFlags(Flags::command);
             return &event;
         },
     .action = typing(chord({Key::control}, Key::c)),
     .received = {{true, Key::c, Flags::command}, {false, Key::c, Flags::command}},
     .seen = controlC},
    {.name = "AChordRewrittenToAnotherKeyArrivesAsThatKey",
     .intercepted = {{Key::c, Flags::control}},
     .verdict =
         [](InputEventType type, InputEvent& event) {
             if (isKeyDownOf(type, event, Key::c))
                 event.setIntegerValueField(InputEventField::keyboardEventKeycode, Key::v);
             return &event;
         },
     .action = typing(chord({Key::control}, Key::c)),
     .received = {{true, Key::v, Flags::control}, {false, Key::v, Flags::control}}},
    {.name = "ADroppedReleaseOfAPassedChordArrivesAllTheSame",
     .intercepted = {{Key::c, Flags::control}},
     .verdict =
         [](InputEventType type, InputEvent& event) -> InputEvent* {
             return type == InputEventType::keyUp ? nullptr : &event;
         },
     .action = typing(chord({Key::control}, Key::c)),
     .received = {{true, Key::c, Flags::control}, {false, Key::c, Flags::control}}},
    {.name = "CapsLockOnHoldsTheChordBackAllTheSame",
     .intercepted = {{Key::x, Flags::control}},
     .verdict = dropKeyDownsOf(Key::x),
     .action = typing(tap(Key::capsLock) + chord({Key::control}, Key::x) + tap(Key::capsLock)),
     .received = {}},
    {.name = "AnotherModifierMakesAnotherChord",
     .intercepted = {{Key::x, Flags::control}},
     .verdict = dropKeyDownsOf(Key::x),
     .action = typing(chord({Key::control, Key::shift}, Key::x)),
     .received = {{true, Key::x, Flags::control | Flags::shift}, {false, Key::x, Flags::control | Flags::shift}}},
    {.name = "KeysTypedAroundAHeldChordKeepTheirOrder",
     .intercepted = {{Key::x, Flags::control}},
     .verdict = dropKeyDownsOf(Key::x),
     .action = typing(tap(Key::a) + chord({Key::control}, Key::x) + tap(Key::c) + chord({Key::control}, Key::x)),
     .received = {{true, Key::a, 0}, {false, Key::a, 0}, {true, Key::c, 0}, {false, Key::c, 0}}},
    {.name = "PostedKeysArriveButNeverPassThePostersOwnTap",
     .intercepted = {{Key::v, Flags::command}},
     .verdict = dropKeyDownsOf(Key::v),
     // X11 holds a posted key's modifiers down around its press only, so the
     // release goes without them.
     .action =
         [](TapRun& run) {
             for (const bool down : {true, false}) {
                 auto event =
                     run.keyboard.input().createKeyboardEvent(EventSourceStateID::privateState, Key::v, down);
                 ASSERT_TRUE(event.has_value());
                 event->setFlags(down ? Flags::command : 0);
                 run.keyboard.input().post(*event);
             }
             // Posted on the input system's own connection: in before the
             // sentinel is typed on another.
             run.keyboard.settle();
         },
     .received = {{true, Key::v, Flags::command}, {false, Key::v, 0}},
     .seen = std::vector<SeenKey>{}},
    {.name = "ADisabledTapHoldsNothingBackAndSeesNothing",
     .intercepted = {{Key::x, Flags::control}},
     .verdict = dropKeyDownsOf(Key::x),
     .action =
         [](TapRun& run) {
             run.tap.setEnabled(false);
             run.type(chord({Key::control}, Key::x));
         },
     .received = {{true, Key::x, Flags::control}, {false, Key::x, Flags::control}},
     .seen = std::vector<SeenKey>{},
     .enabledAfter = false},
    {.name = "AVerdictLaterThanTheLimitIsIgnoredAndTheTapDisabled",
     .intercepted = {{Key::c, Flags::control}},
     .verdict =
         [](InputEventType type, InputEvent& event) -> InputEvent* {
             if (!isKeyDownOf(type, event, Key::c))
                 return &event;
             // A callback that hangs for longer than it may.
             std::this_thread::sleep_for(3 * hungTapLimit);
             return nullptr;
         },
     .action = typing(chord({Key::control}, Key::c)),
     .received = {{true, Key::c, Flags::control}, {false, Key::c, Flags::control}},
     .seen = std::vector<SeenKey>{{InputEventType::flagsChanged, Key::control, Flags::control},
                                  {InputEventType::keyDown, Key::c, Flags::control}},
     .tapTimeout = hungTapLimit,
     .enabledAfter = false},
};

class EventTapContract : public ::testing::TestWithParam<std::tuple<Backend, TapCase>> {};

TEST_P(EventTapContract, KeysReachTheApplicationAsTheTapLeftThem)
{
    const auto& [backend, row] = GetParam();
    if (auto reason = skipReason(backend))
        GTEST_SKIP() << *reason;
    auto keyboard = ContractKeyboard::make(backend, row.tapTimeout);
    std::mutex mutex;
    std::vector<SeenKey> seen;
    std::vector<InputEventType> notices;
    bool sawSentinel = false;
    // Key-downs the callback has answered for, and the stream carried out.
    std::atomic<int> answered{0};
    // After what its work touches, so that it ends first.
    testing::LoopThread tapThread;
    auto tap = keyboard->input().createSessionEventTap(keyEvents, [&, &row = row](InputEventType type, InputEvent& event) {
        {
            std::lock_guard lock(mutex);
            // Runs once this call and what the stream does with its
            // verdict are done.
            if (type == InputEventType::keyDown)
                tapThread.loop()->enqueue(Duration::zero(), [&] { ++answered; });
            if (type == InputEventType::tapDisabledByTimeout || type == InputEventType::tapDisabledByUserInput)
                notices.push_back(type);
            else if (event.integerValueField(InputEventField::keyboardEventKeycode) != Key::sentinel)
                seen.push_back(seenKey(event));
            else if (type == InputEventType::keyUp)
                sawSentinel = true;
        }
        return row.verdict(type, event);
    });
    ASSERT_NE(tap, nullptr);
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));
    KeyChordSet chords;
    for (const auto& [key, modifiers] : row.intercepted)
        chords.add(key, modifiers);
    tap->setInterceptedKeys(chords);

    int downs = 0;
    TapRun run{*keyboard, *tap, [&](const std::vector<Stroke>& strokes) {
                   for (const auto& stroke : strokes) {
                       keyboard->type({stroke});
                       if (!stroke.press || isModifier(stroke.key) || !tap->isEnabled())
                           continue;
                       ++downs;
                       EXPECT_TRUE(eventually([&] { return answered >= downs; })) << keyboard->logs();
                       keyboard->settle();
                   }
               }};
    row.action(run);
    const auto received = keyboard->received();
    ASSERT_TRUE(received.has_value()) << keyboard->logs();
    EXPECT_EQ(*received, row.received) << keyboard->logs();
    EXPECT_EQ(tap->isEnabled(), row.enabledAfter);
    // The callback hears of what it only watches on its own thread, maybe
    // after the application received it: it has heard of everything once it
    // heard the sentinel, which comes last; a disabled tap hears nothing
    // more, and what it heard before is done once its thread is.
    if (row.enabledAfter) {
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(mutex);
            return sawSentinel;
        }));
    }
    tapThread.loop()->enqueueAndWait([] {});
    if (row.seen) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen, *row.seen);
    }
    if (!row.enabledAfter && row.tapTimeout) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(notices, std::vector{InputEventType::tapDisabledByTimeout});
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EventTapContract,
                         ::testing::Combine(::testing::Values(Backend::sim, Backend::x11),
                                            ::testing::ValuesIn(cases)),
                         [](const auto& testInfo) {
                             return backendName(std::get<0>(testInfo.param)) + "_" + std::get<1>(testInfo.param).name;
                         });

} // namespace
} // namespace platform::contract
