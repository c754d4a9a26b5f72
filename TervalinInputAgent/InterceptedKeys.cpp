// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InterceptedKeys.h"

#include "TervalinInputAgent/HotKeys/AltTabHotKeyController.h"
#include "TervalinInputAgent/HotKeys/SnapHotKeyController.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardRemap.h"

#include <utility>

namespace tervalin::input_agent {

using vantrel::core::KeyboardEventPhase;
using vantrel::core::KeyboardEventSnapshot;
using vantrel::core::KeyboardModifiers;

namespace {

// Finds the key chords the tap has to hold back by trying made-up key-down events on the
// predicates that decide about real ones. The helper asks about one event; interceptedKeys calls
// it over the whole grid of key codes and modifier combinations and collects the hits.
// InterceptedKeysCache runs that sweep twice per configuration, for the switcher closed and open,
// and current() picks one by the flag setSwitcherOpen keeps, all three under one mutex. A
// predicate left out of the helper leaves its chords out of the set.
bool mayConsumeOrRewrite(const KeyboardEventSnapshot& keyDown, const vantrel::core::EffectiveConfig& cfg,
                         bool switcherOpen)
{
    using namespace vantrel::core;
    // The remapper gives no yes or no, so its result is compared with its input: a snapshot that
    // comes back equal does not count as a rewrite.
    return matchesActivityMonitorHotKey(keyDown, cfg) || matchesScreenshotHotKey(keyDown, cfg)
        || matchedScreenshotMode(keyDown, cfg).has_value() || matchesLauncherHotKey(keyDown, cfg)
        || matchesClipboardHotKey(keyDown, cfg)
        || AltTabHotKeyController::mayConsumeKeyDown(keyDown.keyCode, keyDown.modifiers, cfg, switcherOpen)
        || SnapHotKeyController::actionFor(keyDown.keyCode, keyDown.modifiers, cfg).has_value()
        || remapKeyboard(keyDown, cfg) != keyDown;
}

} // namespace

platform::KeyChordSet interceptedKeys(const vantrel::core::EffectiveConfig& cfg, bool switcherOpen)
{
    platform::KeyChordSet keys;
    if (!cfg.allowsTransforms())
        return keys;
    for (std::uint16_t keyCode = 0; keyCode < platform::KeyChordSet::keyCount; ++keyCode) {
        for (unsigned combination = 0; combination < platform::KeyChordSet::combinationCount; ++combination) {
            const std::uint64_t flags = platform::KeyChordSet::combinationFlags(combination);
            KeyboardEventSnapshot keyDown{KeyboardEventPhase::keyDown, keyCode,
                                          vantrel::core::KeyboardEventFlags::toModifiers(flags)};
            bool intercepted = mayConsumeOrRewrite(keyDown, cfg, switcherOpen);
            if (!intercepted) {
                // The set has no separate place for fn: a chord that matches only with fn is added
                // under the same flags, and so is held back without fn too.
                keyDown.modifiers.insert(KeyboardModifiers::function());
                intercepted = mayConsumeOrRewrite(keyDown, cfg, switcherOpen);
            }
            if (intercepted)
                keys.add(keyCode, flags);
        }
    }
    return keys;
}

void InterceptedKeysCache::update(const vantrel::core::EffectiveConfig& cfg)
{
    // Both sweeps run before the lock is taken, so a thread in current() or setSwitcherOpen()
    // waits for two moves at most, not for the matching.
    auto closed = interceptedKeys(cfg, false);
    auto open = interceptedKeys(cfg, true);
    std::lock_guard lock(mutex_);
    closed_ = std::move(closed);
    open_ = std::move(open);
}

bool InterceptedKeysCache::setSwitcherOpen(bool open)
{
    std::lock_guard lock(mutex_);
    // The exchange hands back the old state: opening a closed switcher gives true, opening it
    // again gives false.
    return std::exchange(switcherOpen_, open) != open;
}

platform::KeyChordSet InterceptedKeysCache::current() const
{
    std::lock_guard lock(mutex_);
    return switcherOpen_ ? open_ : closed_;
}

} // namespace tervalin::input_agent
