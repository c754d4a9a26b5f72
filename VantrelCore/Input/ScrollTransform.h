// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/ScrollEventSnapshot.h"

#include "Platform/Input/InputEvent.h"

namespace vantrel::core {

// Scrolling as the class settings say: `windows` direction inverts the
// vertical axis (and the horizontal one when it is reversed too), the speed
// scales every delta, and a wheel mouse with stepped scrolling moves a fixed
// distance per notch whatever the system's acceleration made of it. Only the
// class defaults apply: a scroll event does not say which device sent it.
// Pure and allocation-free; gated by Windows mode and the kill switch only.
ScrollEventSnapshot transformScroll(const ScrollEventSnapshot& snapshot, const EffectiveConfig& cfg);

// The form for a scroll-wheel event, also gated by the pointer switch: the
// transform of the event's fields, written back only when it differs, so an
// event that needs no change passes without a single write. Returns the
// event it was given; scrolling is never swallowed.
platform::InputEvent& transformScroll(platform::InputEvent& event, const EffectiveConfig& cfg);

} // namespace vantrel::core
