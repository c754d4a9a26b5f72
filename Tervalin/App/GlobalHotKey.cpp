// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/GlobalHotKey.h"

#include <limits>

namespace tervalin::app {

GlobalHotKey::GlobalHotKey(platform::HotKeys& hotKeys, std::shared_ptr<platform::Queue> mainQueue,
                           std::uint32_t hotKeyID, std::string_view signature)
    : hotKeys_(hotKeys), mainQueue_(std::move(mainQueue)), identifier_{platform::hotKeySignature(signature), hotKeyID}
{
}

// The registration goes first (it is the last member), so the chord is free
// again before anything else of the hot key is gone.
GlobalHotKey::~GlobalHotKey() = default;

void GlobalHotKey::registerHotKey(const std::optional<HotKeyCombo>& combo)
{
    registration_.reset();
    if (!combo || combo->keyCode > std::numeric_limits<std::uint16_t>::max())
        return;
    // A press already queued when the hot key goes runs nothing.
    registration_ = hotKeys_.registerHotKey(
        static_cast<std::uint16_t>(combo->keyCode), combo->modifierFlags & HotKeyCombo::recordedFlags, identifier_,
        mainQueue_, lifetime_.guard([this, pressed = identifier_] { fire(pressed.id, pressed.signature); }));
}

platform::HotKeyEventResult GlobalHotKey::handleHotKeyEvent(platform::HotKeyIdentifier pressed) const
{
    if (!registration_)
        return platform::HotKeyEventResult::notHandled;
    return registration_->handleHotKeyEvent(pressed);
}

void GlobalHotKey::fire(std::uint32_t pressedID, std::uint32_t pressedSignature)
{
    if (pressedID == identifier_.id && pressedSignature == identifier_.signature && onFire)
        onFire();
}

} // namespace tervalin::app
