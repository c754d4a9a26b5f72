// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"

#include <cstdint>
#include <optional>

namespace platform {

// A press or release of a media or brightness key. These keys reach programs
// as system-defined events of subtype 8 (auxiliary control buttons) with
// everything packed into data1: the key in bits 16 to 31, its state in bits 8
// to 15 (0x0A down, 0x0B up) and the auto-repeat flag in bit 0.
struct MediaKeyEvent {
    static constexpr std::int16_t auxControlButtonsSubtype = 8;
    static constexpr std::uint8_t keyDownState = 0x0A;
    static constexpr std::uint8_t keyUpState = 0x0B;

    // The keys, as the system numbers them.
    static constexpr std::uint16_t soundUp = 0;
    static constexpr std::uint16_t soundDown = 1;
    static constexpr std::uint16_t brightnessUp = 2;
    static constexpr std::uint16_t brightnessDown = 3;
    static constexpr std::uint16_t mute = 7;

    std::uint16_t keyType = 0;
    std::uint8_t keyState = keyDownState;
    bool repeat = false;

    // Nothing for an event of another type or subtype.
    static std::optional<MediaKeyEvent> decode(const InputEvent& event);
    // The system-defined event that carries this key.
    InputEvent event(std::uint64_t flags = 0) const;

    bool isKeyDown() const { return keyState == keyDownState; }

    bool operator==(const MediaKeyEvent&) const = default;
};

} // namespace platform
