#pragma once

#include "Platform/Input/KeyChordSet.h"
#include "VantrelCore/Input/EffectiveConfig.h"

namespace tervalin::input_agent {

// Every key chord that the event handler may swallow or rewrite under this
// configuration: the hot keys in force (secure attention, screenshots,
// launcher, clipboard), the Alt-Tab chord and the keys of a running
// switcher session, the snap keys, and every key the remapper changes for
// the frontmost application. Asked of the same predicates the stages use,
// for each key code with each combination of Shift, Control, Option and
// Command, with and without fn. The tap holds back exactly these; every
// other key reaches the applications at once and is only watched. Empty
// while transforms are off (Windows mode off or the kill switch engaged).
platform::KeyChordSet interceptedKeys(const vantrel::core::EffectiveConfig& cfg);

} // namespace tervalin::input_agent
