// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"

namespace platform {

// Where an event in the simulated input stream came from: the user's
// devices (a script) or a program's post.
enum class SimEventOrigin { device, posted };

// How an event left the stream: it reached the applications, as a tap left
// it, or a tap swallowed it.
enum class SimEventFate { delivered, swallowed };

// One event's passage through the simulated stream. For a delivered event,
// `event` is what the applications received; for a swallowed one, the event
// as the swallowing tap last saw it.
struct SimInputRecord {
    InputEvent event;
    SimEventOrigin origin = SimEventOrigin::device;
    SimEventFate fate = SimEventFate::delivered;

    bool operator==(const SimInputRecord&) const = default;
};

} // namespace platform
