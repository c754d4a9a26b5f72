// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <mutex>

namespace tervalin::input_agent {

// Every key chord that the event handler may swallow or rewrite under this
// configuration: the hot keys in force (secure attention, screenshots,
// launcher, clipboard), the Alt-Tab chord and, while a switcher session is
// open (`switcherOpen`), the keys that step or cancel it, the snap keys, and
// every key the remapper changes for the frontmost application. Asked of
// the same predicates the stages use, for each key code with each
// combination of Shift, Control, Option and Command, with and without fn.
// The tap holds back exactly these; every other key reaches the
// applications at once and is only watched. Empty while transforms are off
// (Windows mode off or the kill switch engaged).
platform::KeyChordSet interceptedKeys(const vantrel::core::EffectiveConfig& cfg, bool switcherOpen = false);

// The chords held back under the configuration last given, with the
// switcher closed and open, worked out once per configuration: a switcher
// session opens and ends on the event tap's thread, which must not wait
// for the whole set to be asked again. Any thread.
class InterceptedKeysCache {
public:
    void update(const vantrel::core::EffectiveConfig& cfg);
    // True when the state changed.
    bool setSwitcherOpen(bool open);
    platform::KeyChordSet current() const;

private:
    mutable std::mutex mutex_;
    platform::KeyChordSet closed_;
    platform::KeyChordSet open_;
    bool switcherOpen_ = false;
};

} // namespace tervalin::input_agent
