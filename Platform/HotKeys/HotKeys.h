// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

// Names one hot key of a program: a four-character signature and a number.
struct HotKeyIdentifier {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    bool operator==(const HotKeyIdentifier&) const = default;
};

enum class HotKeyEventResult { handled, notHandled };

// One registered hot key. It holds the key for this program until it is
// destroyed. A press is offered to every live registration in turn until
// one answers that it was its own.
class HotKeyRegistration {
public:
    HotKeyRegistration(HotKeyIdentifier identifier, std::shared_ptr<Queue> queue, std::function<void()> onPressed)
        : identifier_(identifier), queue_(std::move(queue)), onPressed_(std::move(onPressed))
    {
    }
    virtual ~HotKeyRegistration() = default;
    HotKeyRegistration(const HotKeyRegistration&) = delete;
    HotKeyRegistration& operator=(const HotKeyRegistration&) = delete;

    HotKeyIdentifier identifier() const { return identifier_; }

    // The system's hot-key press for `pressed`: when it is this
    // registration's, its action is queued and the press is handled;
    // another registration's press is not handled here.
    HotKeyEventResult handleHotKeyEvent(HotKeyIdentifier pressed) const
    {
        if (pressed != identifier_)
            return HotKeyEventResult::notHandled;
        queue_->async(onPressed_);
        return HotKeyEventResult::handled;
    }

private:
    const HotKeyIdentifier identifier_;
    const std::shared_ptr<Queue> queue_;
    const std::function<void()> onPressed_;
};

// System-wide hot keys: chords that reach this program whichever
// application is in front, and no longer reach that application.
class HotKeys {
public:
    virtual ~HotKeys() = default;

    // Registers the key of `keyCode` (a virtual key code) held with the
    // Shift, Control, Option and Command of `modifierFlags` (input event
    // flags; other bits are ignored), whatever Caps Lock and Num Lock say.
    // Each press runs `onPressed` on `queue`. Nothing when the system
    // refuses the chord (another program holds it) or has no such key.
    [[nodiscard]] virtual std::unique_ptr<HotKeyRegistration> registerHotKey(
        std::uint16_t keyCode, std::uint64_t modifierFlags, HotKeyIdentifier identifier,
        std::shared_ptr<Queue> queue, std::function<void()> onPressed) = 0;
};

// The four characters of a signature ("TMgr") as one big-endian number, from
// at most the first four bytes; an empty text is 0.
constexpr std::uint32_t hotKeySignature(std::string_view text)
{
    std::uint32_t code = 0;
    for (std::size_t index = 0; index < text.size() && index < 4; ++index)
        code = code * 256 + static_cast<unsigned char>(text[index]);
    return code;
}

} // namespace platform
