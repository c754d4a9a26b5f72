// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/HotKeys/HotKeys.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::app {

// One system-wide shortcut of the application, firing whichever application
// is in front (the task manager's Control-Shift-Escape). It holds its chord
// from a successful registration until it registers another, none, or is
// destroyed. Main queue only.
class GlobalHotKey {
public:
    // `signature` is four characters ("TMgr"); presses run onFire on
    // `mainQueue`.
    GlobalHotKey(platform::HotKeys& hotKeys, std::shared_ptr<platform::Queue> mainQueue, std::uint32_t hotKeyID,
                 std::string_view signature);
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // What a press does; may be set or changed at any time.
    std::function<void()> onFire;

    std::uint32_t hotKeyID() const { return identifier_.id; }
    std::uint32_t signature() const { return identifier_.signature; }
    bool isRegistered() const { return registration_ != nullptr; }

    // Drops the current chord, then holds `combo`'s. None only drops it; a
    // chord the system refuses (another program holds it) leaves the hot key
    // unregistered, without a message.
    void registerHotKey(const std::optional<HotKeyCombo>& combo);

    // A hot-key press the system reports: handled, with onFire queued, only
    // when it is this hot key's; any other identifier is not handled here, so
    // the system can offer it to its owner.
    platform::HotKeyEventResult handleHotKeyEvent(platform::HotKeyIdentifier pressed) const;

    // Runs onFire when the identifier is this hot key's.
    void fire(std::uint32_t pressedID, std::uint32_t pressedSignature);

private:
    platform::HotKeys& hotKeys_;
    std::shared_ptr<platform::Queue> mainQueue_;
    const platform::HotKeyIdentifier identifier_;
    Lifetime lifetime_;
    // Last, so that it is released first: no press reaches a half-destroyed
    // hot key.
    std::unique_ptr<platform::HotKeyRegistration> registration_;
};

} // namespace tervalin::app
