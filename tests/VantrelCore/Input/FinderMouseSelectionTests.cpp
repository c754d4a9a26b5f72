// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/FinderMouseSelectionSession.h"

#include "tests/VantrelCore/Input/RemapTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using namespace remap_test;

// Replays short mouse sequences through a FinderMouseSelectionSession and checks the flags each
// event comes out with. clickCases() builds the rows, and RewritesTheExpectedEvents sends a row's
// clicks in order through one session, because the fate of a drag or up depends on the down before
// it. Each click brings its own configuration, so a row can switch application or pause in the
// middle of a press. Separate tests cover other event types and the plain modifier function, which
// needs no session.
struct Click {
    EffectiveConfig cfg;
    platform::InputEventType type;
    std::int64_t modifiers;
    // The modifiers written as the event's flags; none when it is untouched.
    std::optional<std::int64_t> written;
};

struct ClickCase {
    std::string name;
    std::vector<Click> clicks;
};

constexpr auto Down = platform::InputEventType::leftMouseDown;
constexpr auto Drag = platform::InputEventType::leftMouseDragged;
constexpr auto Up = platform::InputEventType::leftMouseUp;

// The order inside a row is part of the test. In the first row the down with Ct comes out with Cm,
// the later drag and up with 0 still get Cm because that press is under way, and the next down
// with 0 starts a press that is left untouched.
std::vector<ClickCase> clickCases()
{
    const EffectiveConfig inFinder = activeConfig(finder);
    const EffectiveConfig inEditor = activeConfig(editor);
    // Copied from inFinder so that Finder stays frontmost and the kill switch alone accounts for
    // the missing rewrite.
    EffectiveConfig paused = inFinder;
    paused.killSwitchEngaged = true;
    EffectiveConfig switchedOff = inFinder;
    switchedOff.finder.controlClickMultiSelect = false;
    EffectiveConfig ownFrontmost = activeConfig(ownApp);
    // Keyboard mode off plus a native profile for Finder: neither may have a say in the click,
    // which is still expected to carry Cm.
    EffectiveConfig finderNative = activeConfig(finder, KeyboardMode::off);
    finderNative.keyboard.appProfiles[finder] = {AppKeyboardPolicy::native, {}};

    return {
        {"ControlClickCarriesCommandForTheWholePress",
         {{inFinder, Down, Ct, Cm},
          {inFinder, Drag, Ct, Cm},
          {inFinder, Drag, 0, Cm},
          {inFinder, Up, 0, Cm},
          {inFinder, Down, 0, std::nullopt},
          {inFinder, Drag, 0, std::nullopt},
          {inFinder, Up, 0, std::nullopt}}},
        {"ShiftAndFnPassThrough", {{inFinder, Down, Ct | Sh | Fn, Cm | Sh | Fn}, {inFinder, Up, Ct | Sh, Cm | Sh}}},
        {"PressKeepsCommandWhenConfigurationChanges",
         {{inFinder, Down, Ct, Cm}, {paused, Drag, Ct, Cm}, {inEditor, Up, Ct, Cm}, {inEditor, Down, Ct, std::nullopt}}},
        {"OnlyInFinder", {{inEditor, Down, Ct, std::nullopt}, {inEditor, Up, Ct, std::nullopt}}},
        {"NotForOptionOrCommand",
         {{inFinder, Down, Ct | Op, std::nullopt},
          {inFinder, Up, Ct | Op, std::nullopt},
          {inFinder, Down, Ct | Cm, std::nullopt}}},
        {"NotWhilePaused", {{paused, Down, Ct, std::nullopt}}},
        {"NotWhenSwitchedOff", {{switchedOff, Down, Ct, std::nullopt}}},
        {"DragsAndUpsAloneAreNeverRewritten", {{inFinder, Drag, Ct, std::nullopt}, {inFinder, Up, Ct, std::nullopt}}},
        // The up of a Control-click was never seen: the next plain press
        // begins afresh and keeps its own modifiers.
        {"LostUpDoesNotLeakIntoTheNextPress",
         {{inFinder, Down, Ct, Cm},
          {inFinder, Down, 0, std::nullopt},
          {inFinder, Drag, 0, std::nullopt},
          {inFinder, Up, 0, std::nullopt}}},
        {"SecondControlClickDownRewritten", {{inFinder, Down, Ct, Cm}, {inFinder, Down, Ct, Cm}, {inFinder, Up, Ct, Cm}}},
        {"IndependentOfKeyboardModeAndProfile", {{finderNative, Down, Ct, Cm}, {finderNative, Up, Ct, Cm}}},
        {"OwnApplicationIsNotFinder", {{ownFrontmost, Down, Ct, std::nullopt}}},
    };
}

class FinderMouseSelectionSequence : public ::testing::TestWithParam<ClickCase> {};

// The event's flags carry a bit besides the modifiers: a rewrite replaces
// the flags whole, an untouched event keeps it.
TEST_P(FinderMouseSelectionSequence, RewritesTheExpectedEvents)
{
    // The session remembers a press between calls, so each row gets a new one; a shared one could
    // carry a row's unfinished press into the next row.
    FinderMouseSelectionSession session;
    int index = 0;
    for (const Click& click : GetParam().clicks) {
        SCOPED_TRACE(index++);
        // The extra bit also exposes a needless rewrite: setting the flags anew from the same
        // modifiers would drop nonCoalesced and fail the comparison below.
        const std::uint64_t flags =
            KeyboardEventFlags::fromModifiers({click.modifiers}) | platform::InputEventFlags::nonCoalesced;
        platform::InputEvent event = platform::InputEvent::mouse(click.type, {10, 20}, flags);
        // The event is edited in place and handed back by reference, so the two addresses must be
        // equal.
        EXPECT_EQ(&session.remap(event, click.cfg), &event);
        EXPECT_EQ(event.flags(), click.written ? KeyboardEventFlags::fromModifiers({*click.written}) : flags);
        EXPECT_EQ(event.type(), click.type);
    }
}

TEST(FinderMouseSelectionSession, LeavesOtherButtonsAndKeysAlone)
{
    FinderMouseSelectionSession session;
    for (auto type : {platform::InputEventType::rightMouseDown, platform::InputEventType::otherMouseDown,
                      platform::InputEventType::keyDown}) {
        platform::InputEvent event(type);
        // With Finder frontmost and control held, a left press would be rewritten, so the event
        // type is what spares these.
        event.setFlags(platform::InputEventFlags::control);
        session.remap(event, activeConfig(finder));
        EXPECT_EQ(event.flags(), platform::InputEventFlags::control);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, FinderMouseSelectionSequence, ::testing::ValuesIn(clickCases()),
                         [](const auto& row) { return row.param.name; });

TEST(FinderMouseSelectionModifiers, TurnsControlIntoCommandOnlyInFinder)
{
    // Ct is exchanged and the other bits stay: Ct | Sh gives Cm | Sh, while Sh alone comes back as
    // it was. Having no frontmost application counts as not being in Finder.
    EXPECT_EQ(remapFinderMouseSelectionModifiers({Ct | Sh}, activeConfig(finder)).rawValue, Cm | Sh);
    EXPECT_EQ(remapFinderMouseSelectionModifiers({Ct}, activeConfig(editor)).rawValue, Ct);
    EXPECT_EQ(remapFinderMouseSelectionModifiers({Ct}, activeConfig(std::nullopt)).rawValue, Ct);
    EXPECT_EQ(remapFinderMouseSelectionModifiers({Sh}, activeConfig(finder)).rawValue, Sh);
}

} // namespace
} // namespace vantrel::core
