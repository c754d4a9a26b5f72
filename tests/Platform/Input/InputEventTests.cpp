// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/InputEvent.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/MediaKeyEvent.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

// Checks the input event value types with no input system or display behind them: field storage in
// an event, the keyboard factory, the packing of media keys into system-defined events, and event
// masks. The tests share no state beyond this constant list of fields, so they can run in any
// order. A field missing from the list is not covered by the storage test.
constexpr std::array allFields{
    InputEventField::keyboardEventAutorepeat,
    InputEventField::keyboardEventKeycode,
    InputEventField::scrollWheelEventDeltaAxis1,
    InputEventField::scrollWheelEventDeltaAxis2,
    InputEventField::eventSourceUserData,
    InputEventField::scrollWheelEventIsContinuous,
    InputEventField::scrollWheelEventFixedPtDeltaAxis1,
    InputEventField::scrollWheelEventFixedPtDeltaAxis2,
    InputEventField::scrollWheelEventPointDeltaAxis1,
    InputEventField::scrollWheelEventPointDeltaAxis2,
};

TEST(InputEvent, EveryFieldKeepsItsOwnValue)
{
    InputEvent event(InputEventType::scrollWheel);
    // All the writes finish before the first read: two fields sharing storage would both read back
    // the later value. The ten values run from -1000 to -1009, so a lost sign shows too.
    for (std::size_t i = 0; i < allFields.size(); ++i)
        event.setIntegerValueField(allFields[i], -1000 - static_cast<std::int64_t>(i));
    for (std::size_t i = 0; i < allFields.size(); ++i)
        EXPECT_EQ(event.integerValueField(allFields[i]), -1000 - static_cast<std::int64_t>(i)) << i;
}

TEST(InputEvent, KeyboardEventCarriesItsKeyCodeInFieldNine)
{
    const auto down = InputEvent::keyboard(53, true, InputEventFlags::command);
    EXPECT_EQ(down.type(), InputEventType::keyDown);
    EXPECT_EQ(down.integerValueField(InputEventField::keyboardEventKeycode), 53);
    EXPECT_EQ(down.flags(), InputEventFlags::command);
    EXPECT_EQ(down.integerValueField(InputEventField::keyboardEventAutorepeat), 0);
    EXPECT_EQ(InputEvent::keyboard(53, false).type(), InputEventType::keyUp);
}

TEST(MediaKeyEvent, PacksKeyStateAndRepeatIntoDataOneOfSubtypeEight)
{
    const MediaKeyEvent repeatedMute{MediaKeyEvent::mute, MediaKeyEvent::keyDownState, true};
    const auto event = repeatedMute.event(InputEventFlags::shift);
    EXPECT_EQ(event.type(), InputEventType::systemDefined);
    EXPECT_EQ(event.subtype(), 8);
    // Key type 7 sits above bit 16, state 0x0A in bits 8 to 15, and the repeat flag in bit 0.
    EXPECT_EQ(event.data1(), 0x070A01);
    EXPECT_EQ(event.flags(), InputEventFlags::shift);
    EXPECT_EQ(MediaKeyEvent::decode(event), repeatedMute);

    // The other direction, from a raw value: 0x020B00 splits into key type 2, state 0x0B, which is
    // not down, and repeat 0.
    const auto brightnessUp = MediaKeyEvent::decode(InputEvent::systemDefined(8, 0x020B00));
    ASSERT_TRUE(brightnessUp);
    EXPECT_EQ(brightnessUp->keyType, MediaKeyEvent::brightnessUp);
    EXPECT_FALSE(brightnessUp->isKeyDown());
    EXPECT_FALSE(brightnessUp->repeat);

    // Decoding needs both the event type and the subtype to match; otherwise it gives nothing,
    // however plausible the data.
    EXPECT_EQ(MediaKeyEvent::decode(InputEvent::systemDefined(7, 0x000A00)), std::nullopt);
    EXPECT_EQ(MediaKeyEvent::decode(InputEvent::keyboard(0, true)), std::nullopt);
}

TEST(InputEventMask, SelectsTypesByNumber)
{
    // A type's number is its bit position: bits 1, 2, 6, 10, 11, 12, 14, 22, 25 and 26 are set
    // here.
    const InputEventMask mask = 0x6405C46; // the agent's ten types
    for (auto type : {InputEventType::leftMouseDown, InputEventType::leftMouseUp, InputEventType::leftMouseDragged,
                      InputEventType::keyDown, InputEventType::keyUp, InputEventType::flagsChanged,
                      InputEventType::systemDefined, InputEventType::scrollWheel, InputEventType::otherMouseDown,
                      InputEventType::otherMouseUp})
        EXPECT_TRUE(inputEventMaskContains(mask, type)) << static_cast<int>(type);
    for (auto type : {InputEventType::rightMouseDown, InputEventType::mouseMoved, InputEventType::otherMouseDragged,
                      InputEventType::tapDisabledByTimeout})
        EXPECT_FALSE(inputEventMaskContains(mask, type)) << static_cast<int>(type);
}

} // namespace
} // namespace platform
