// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/ScrollEventSnapshot.h"

namespace vantrel::core {

using platform::InputEventField;

// Carries the scroll fields of an event into a snapshot and back, with axis 1 as vertical and axis
// 2 as horizontal. transformScroll computes on the snapshot and writes it to the event only when
// something changed.
ScrollEventSnapshot scrollEventSnapshot(const platform::InputEvent& event)
{
    // The values are matched to members by position. The six deltas share one type, so a swapped
    // pair would still compile and mix up axes or units.
    return {event.integerValueField(InputEventField::scrollWheelEventDeltaAxis1),
            event.integerValueField(InputEventField::scrollWheelEventDeltaAxis2),
            event.integerValueField(InputEventField::scrollWheelEventPointDeltaAxis1),
            event.integerValueField(InputEventField::scrollWheelEventPointDeltaAxis2),
            event.integerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1),
            event.integerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis2),
            event.integerValueField(InputEventField::scrollWheelEventIsContinuous) != 0};
}

void applyScrollEventSnapshot(platform::InputEvent& event, const ScrollEventSnapshot& snapshot)
{
    // On macOS, setting a line delta makes the system recompute the pixel and fixed-point deltas,
    // so the line deltas have to be written first.
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, snapshot.verticalDelta);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis2, snapshot.horizontalDelta);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, snapshot.pointVerticalDelta);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis2, snapshot.pointHorizontalDelta);
    // Written as the raw 16.16 integer: 1.5 lines is 98304.
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, snapshot.fixedPointVerticalDelta);
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis2, snapshot.fixedPointHorizontalDelta);
    event.setIntegerValueField(InputEventField::scrollWheelEventIsContinuous, snapshot.isContinuous ? 1 : 0);
}

} // namespace vantrel::core
