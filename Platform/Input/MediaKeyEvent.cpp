// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/MediaKeyEvent.h"

namespace platform {

// Translates between a media key and the data1 word of a system-defined event; decoding reads the
// same bit ranges that event() writes and leaves the flags behind.
std::optional<MediaKeyEvent> MediaKeyEvent::decode(const InputEvent& event)
{
    if (event.type() != InputEventType::systemDefined || event.subtype() != auxControlButtonsSubtype)
        return std::nullopt;
    const auto data = static_cast<std::uint64_t>(event.data1());
    return MediaKeyEvent{static_cast<std::uint16_t>((data >> 16) & 0xFFFF), static_cast<std::uint8_t>((data >> 8) & 0xFF),
                         (data & 1) != 0};
}

InputEvent MediaKeyEvent::event(std::uint64_t flags) const
{
    // Sound down (1), pressed and not repeating, gives 0x10000 | 0x0A00 = 0x10A00.
    const std::uint64_t data = (std::uint64_t{keyType} << 16) | (std::uint64_t{keyState} << 8) | (repeat ? 1 : 0);
    return InputEvent::systemDefined(auxControlButtonsSubtype, static_cast<std::int64_t>(data), flags);
}

} // namespace platform
