// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/FinderMouseSelectionSession.h"
#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardRemapSession.h"
#include "VantrelCore/Input/ScrollTransform.h"

#include "Platform/Input/InputEvent.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace vantrel::core;
using platform::InputEvent;

// A heavy user's configuration: 30 applications with their own profile, the
// built-in exclusions, and an application in front that is in neither list,
// so every key walks the whole profile resolution.
EffectiveConfig heavyConfig(std::string frontmost)
{
    VantrelConfig config = VantrelConfig::defaults();
    config.windowsMode = true;
    for (int index = 0; index < 30; ++index) {
        AppKeyboardProfile profile;
        // Indexes 0, 3, 6 up to 27 get the native policy and the rest the custom one, so the 30
        // profiles split into 10 native and 20 custom.
        profile.policy = index % 3 == 0 ? AppKeyboardPolicy::native : AppKeyboardPolicy::custom;
        profile.chords = {{KeyboardChordID::copy, true}, {KeyboardChordID::paste, false}, {KeyboardChordID::save, true}};
        config.keyboard.appProfiles["com.example.editor" + std::to_string(index)] = profile;
    }
    return EffectiveConfig::fromConfig(config, false, std::move(frontmost));
}

// Typing: a mix of plain letters, Control chords, navigation keys and Finder
// keys, each pressed and released.
std::vector<InputEvent> typing()
{
    // The flags are those of the whole key event: a release carries the same modifiers as its
    // press, as if the modifier were let go only afterwards. Eight entries give sixteen events.
    const std::pair<std::uint16_t, std::uint64_t> keys[] = {
        {KeyCode::a, 0},
        {KeyCode::c, KeyboardEventFlags::control},
        {KeyCode::v, KeyboardEventFlags::control},
        {KeyCode::home, KeyboardEventFlags::shift},
        {KeyCode::returnKey, 0},
        {KeyCode::z, KeyboardEventFlags::control | KeyboardEventFlags::shift},
        {KeyCode::space, 0},
        {KeyCode::forwardDelete, KeyboardEventFlags::function},
    };
    std::vector<InputEvent> events;
    for (const auto& [keyCode, flags] : keys) {
        events.push_back(InputEvent::keyboard(keyCode, true, flags));
        events.push_back(InputEvent::keyboard(keyCode, false, flags));
    }
    return events;
}

// Everything the event tap does with one key event in this library: the
// hot-key predicates in the handler's order, then the remap session.
void keyEventThroughMatchersAndRemap(benchmark::State& state, const char* frontmost)
{
    // Configuration and events are built before the loop, so only the matching and the remapping
    // are timed.
    const EffectiveConfig cfg = heavyConfig(frontmost);
    const std::vector<InputEvent> events = typing();
    // One session serves the whole run, so each release reaches the session that saw its press. A
    // session made per event would measure releases with no press before them.
    KeyboardRemapSession session;
    std::size_t next = 0;
    for (auto _ : state) {
        // Works on a copy, so whatever is done to the event cannot leak into the next pass over
        // the list.
        InputEvent event = events[next];
        // Wraps from 15 to 0. One iteration is one event, so the reported time is an average over
        // the sixteen, not the cost of a particular key.
        next = (next + 1) % events.size();
        // The chain stops at the first predicate that matches; the full cost is paid only by an
        // event that none of them claims. The result does not gate the remap below, which runs for
        // every event.
        bool consumed = matchesKillSwitch(event, cfg) || matchesActivityMonitorHotKey(event, cfg)
            || matchesScreenshotHotKey(event, cfg) || matchedScreenshotMode(event, cfg).has_value()
            || matchesLauncherHotKey(event, cfg) || matchesClipboardHotKey(event, cfg);
        benchmark::DoNotOptimize(consumed);
        benchmark::DoNotOptimize(session.remap(event, cfg));
    }
}

// The profiles are named com.example.editor0 to com.example.editor29, so this name matches none of
// them.
void keyEventInUnlistedApplication(benchmark::State& state)
{
    keyEventThroughMatchersAndRemap(state, "com.example.unlisted.application");
}

void keyEventInFinder(benchmark::State& state) { keyEventThroughMatchersAndRemap(state, "com.apple.finder"); }

void leftButtonInFinder(benchmark::State& state)
{
    const EffectiveConfig cfg = heavyConfig("com.apple.finder");
    // One drag by a single point to the right. The button comes up without Control, as when the
    // key is let go before the button, so the session meets an end whose flags differ from its
    // start.
    const InputEvent press[] = {
        InputEvent::mouse(platform::InputEventType::leftMouseDown, {5, 5}, KeyboardEventFlags::control),
        InputEvent::mouse(platform::InputEventType::leftMouseDragged, {6, 5}, KeyboardEventFlags::control),
        InputEvent::mouse(platform::InputEventType::leftMouseUp, {6, 5}, 0),
    };
    FinderMouseSelectionSession session;
    std::size_t next = 0;
    for (auto _ : state) {
        InputEvent event = press[next];
        // The 3 is the length of the press array and must change with it.
        next = (next + 1) % 3;
        benchmark::DoNotOptimize(session.remap(event, cfg));
    }
}

void steppedWheelNotch(benchmark::State& state)
{
    const EffectiveConfig cfg = heavyConfig("com.example.unlisted.application");
    InputEvent notch(platform::InputEventType::scrollWheel);
    notch.setIntegerValueField(platform::InputEventField::scrollWheelEventDeltaAxis1, -1);
    notch.setIntegerValueField(platform::InputEventField::scrollWheelEventPointDeltaAxis1, -4);
    for (auto _ : state) {
        // A fresh copy for each iteration: were the transform to change the event in place,
        // reusing one would feed it its own output.
        InputEvent event = notch;
        benchmark::DoNotOptimize(transformScroll(event, cfg));
    }
}

BENCHMARK(keyEventInUnlistedApplication);
BENCHMARK(keyEventInFinder);
BENCHMARK(leftButtonInFinder);
BENCHMARK(steppedWheelNotch);

} // namespace

BENCHMARK_MAIN();
