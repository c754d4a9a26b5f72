// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardRemapSession.h"

#include "tests/VantrelCore/Input/RemapTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using namespace remap_test;

// One event of a sequence: the configuration in force when it arrives, the
// key as typed and the key as delivered.
struct Step {
    // Carried per step so that the application, the mode or the kill switch can change while a key
    // is held down.
    EffectiveConfig cfg;
    KeyboardEventSnapshot typed;
    KeyboardEventSnapshot delivered;
    // A key-down the system repeats while the key is held.
    bool autoRepeat = false;
};

// The repeat field is written even when it is 0, because the expected event gets the same write
// and the two are compared whole.
platform::InputEvent typedEvent(const Step& step)
{
    platform::InputEvent event = keyEvent(step.typed);
    event.setIntegerValueField(platform::InputEventField::keyboardEventAutorepeat, step.autoRepeat ? 1 : 0);
    return event;
}

struct SessionCase {
    std::string name;
    std::vector<Step> steps;
    // Number of slots in the session's memory. A key code at or above it has no slot and its
    // release is remapped from the configuration of the moment.
    std::size_t trackedKeyCodes = KeyboardRemapSession::defaultTrackedKeyCodes;
};

EffectiveConfig killSwitchEngaged()
{
    EffectiveConfig cfg = activeConfig();
    cfg.killSwitchEngaged = true;
    return cfg;
}

// The rule behind these rows is that a release follows the press it belongs to. If Control+C went
// down as Command+C, its key-up must be Command+C too, even when the configuration or the held
// modifiers have changed since; otherwise the application sees a key go down that never comes up.
std::vector<SessionCase> sessionCases()
{
    const EffectiveConfig smart = activeConfig();
    // Under this configuration Control+C is delivered as typed, so a key-up that still comes out
    // as Command+C can only have got it from the session's slot.
    const EffectiveConfig excluded = activeConfig(terminal);
    const EffectiveConfig inFinder = activeConfig(finder);
    const EffectiveConfig swap = activeConfig(editor, KeyboardMode::swap);

    // A press that was not remapped fills no slot, so its key-up is worked out afresh. A repeat
    // that is remapped replaces the slot: Home goes down as Command+Left, repeats with Control as
    // Command+Up, and comes up as Command+Up. A repeat that is not remapped leaves the slot as it
    // was, so C still comes up with Command. With KeyCode::v as the slot count C is remembered and
    // V is not, and with 0 nothing is.
    return {
        {"KeyUpFollowsKeyDownAfterAppChange",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)}, {excluded, up(KeyCode::c, Ct), up(KeyCode::c, Cm)}}},
        {"KeyUpFollowsKeyDownAfterControlReleased",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)}, {smart, up(KeyCode::c), up(KeyCode::c, Cm)}}},
        {"KeyUpFollowsKeyDownAfterKillSwitch",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
          {killSwitchEngaged(), up(KeyCode::c, Ct), up(KeyCode::c, Cm)}}},
        {"KeyUpFollowsKeyDownAfterModeChange",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)}, {swap, up(KeyCode::c, Cm), up(KeyCode::c, Cm)}}},
        {"UnremappedKeyDownLeavesKeyUpToItself",
         {{smart, down(KeyCode::c), down(KeyCode::c)}, {smart, up(KeyCode::c, Ct), up(KeyCode::c, Cm)}}},
        {"FinderReturnComesUpAsO",
         {{inFinder, down(KeyCode::returnKey), down(KeyCode::o, Cm)},
          {smart, up(KeyCode::returnKey), up(KeyCode::o, Cm)}}},
        {"AutoRepeatKeepsTheRemapOfTheHeldKey",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
          {smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm), true},
          {smart, down(KeyCode::c), down(KeyCode::c), true},
          {smart, up(KeyCode::c), up(KeyCode::c, Cm)}}},
        {"AutoRepeatRefreshesTheSlot",
         {{smart, down(KeyCode::home), down(KeyCode::leftArrow, Cm)},
          {smart, down(KeyCode::home, Ct), down(KeyCode::upArrow, Cm), true},
          {excluded, up(KeyCode::home, Ct), up(KeyCode::upArrow, Cm)}}},
        {"SlotEmptiesAtKeyUp",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
          {smart, up(KeyCode::c, Ct), up(KeyCode::c, Cm)},
          {excluded, up(KeyCode::c, Ct), up(KeyCode::c, Ct)}}},
        {"KeysAreTrackedOneByOne",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
          {smart, down(KeyCode::v, Ct), down(KeyCode::v, Cm)},
          {excluded, up(KeyCode::v, Ct), up(KeyCode::v, Cm)},
          {excluded, up(KeyCode::c, Ct), up(KeyCode::c, Cm)}}},
        {"KeyCodesPastTheSlotsAreRemappedAfresh",
         {{smart, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
          {smart, down(KeyCode::v, Ct), down(KeyCode::v, Cm)},
          {excluded, up(KeyCode::c, Ct), up(KeyCode::c, Cm)},
          {excluded, up(KeyCode::v, Ct), up(KeyCode::v, Ct)}},
         KeyCode::v},
        {"NoSlotsAtAll",
         {{smart, down(KeyCode::a, Ct), down(KeyCode::a, Cm)}, {excluded, up(KeyCode::a, Ct), up(KeyCode::a, Ct)}},
         0},
    };
}

class KeyboardRemapSessionSequence : public ::testing::TestWithParam<SessionCase> {};

TEST_P(KeyboardRemapSessionSequence, DeliversTheExpectedKeys)
{
    // One session lives through the whole sequence, since what a step delivers can depend on the
    // steps before it.
    KeyboardRemapSession session(GetParam().trackedKeyCodes);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // Puts the step's position in any failure message, as the steps of a row otherwise look
        // alike.
        SCOPED_TRACE(index++);
        // A snapshot has no repeat mark, so here the repeated plain C of
        // AutoRepeatKeepsTheRemapOfTheHeldKey looks like a new press. The slot must survive it all
        // the same; telling a new press from a repeat is left to the event form.
        EXPECT_EQ(session.remap(step.typed, step.cfg), step.delivered);
    }
}

TEST_P(KeyboardRemapSessionSequence, RewritesTheEventsInPlace)
{
    KeyboardRemapSession session(GetParam().trackedKeyCodes);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(index++);
        platform::InputEvent event = typedEvent(step);
        platform::InputEvent expected = expectedKeyEvent(step.typed, step.delivered);
        // Remapping must pass the repeat field through untouched, so the expected event carries
        // the same value as the typed one.
        expected.setIntegerValueField(platform::InputEventField::keyboardEventAutorepeat, step.autoRepeat ? 1 : 0);
        // The addresses are compared because the call must hand back the event it was given and
        // not a copy.
        EXPECT_EQ(&session.remap(event, step.cfg), &event);
        EXPECT_EQ(event, expected);
    }
}

// Both tests above run on these rows, which holds the snapshot form and the event form to the same
// results.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyboardRemapSessionSequence, ::testing::ValuesIn(sessionCases()),
                         [](const auto& row) { return row.param.name; });

// Control+C went down as Command+C and its key-up never reached the tap;
// the next plain press of C must come up as C, not as Command+C.
TEST(KeyboardRemapSessionEvent, NewPressForgetsAKeyUpThatWasNeverSeen)
{
    KeyboardRemapSession session;
    const EffectiveConfig smart = activeConfig();
    platform::InputEvent lostPress = keyEvent(down(KeyCode::c, Ct));
    // No repeat field is set, which makes this a new press. The same plain C marked as a repeat
    // would have left the old slot in place.
    platform::InputEvent press = keyEvent(down(KeyCode::c));
    platform::InputEvent release = keyEvent(up(KeyCode::c));

    // Leaves Command+C in the slot for C, with no key-up to empty it.
    session.remap(lostPress, smart);
    // Nothing is remapped here, but the call matters: it must clear the slot before the release
    // arrives.
    session.remap(press, smart);
    session.remap(release, smart);

    EXPECT_EQ(press, keyEvent(down(KeyCode::c)));
    EXPECT_EQ(release, keyEvent(up(KeyCode::c)));
}

TEST(KeyboardRemapSessionEvent, LeavesOtherEventTypesAlone)
{
    KeyboardRemapSession session;
    const EffectiveConfig smart = activeConfig();
    for (auto type : {platform::InputEventType::flagsChanged, platform::InputEventType::leftMouseDown,
                      platform::InputEventType::systemDefined}) {
        platform::InputEvent event(type);
        // As a key-down, Home with Control would become Command+Up. The event carries what a remap
        // needs except the type, so staying equal shows that the type is checked first.
        event.setIntegerValueField(platform::InputEventField::keyboardEventKeycode, KeyCode::home);
        event.setFlags(platform::InputEventFlags::control | platform::InputEventFlags::alphaShift);
        const platform::InputEvent before = event;
        session.remap(event, smart);
        EXPECT_EQ(event, before);
    }
}

} // namespace
} // namespace vantrel::core
