// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEventField.h"
#include "Platform/Input/InputEventType.h"

#include <array>
#include <cstdint>

namespace platform {

// A position in global display coordinates: origin at the top-left corner of
// the main display, y growing downwards, in points.
struct InputPoint {
    double x = 0;
    double y = 0;

    bool operator==(const InputPoint&) const = default;
};

// One input event as an event tap sees it and as a program posts it: its
// type, flags and location, the integer fields of InputEventField, and for
// system-defined events (media and brightness keys) the subtype and data.
// A plain value: copying is cheap and never allocates, so the event path can
// keep, compare and rewrite events freely.
class InputEvent {
public:
    // The null event (type 0), with every field 0.
    InputEvent() = default;
    explicit InputEvent(InputEventType type) : type_(type) {}

    // A key-down or key-up of `keyCode` with the given flags.
    static InputEvent keyboard(std::uint16_t keyCode, bool keyDown, std::uint64_t flags = 0);
    // A button or pointer event at `location`.
    static InputEvent mouse(InputEventType type, InputPoint location, std::uint64_t flags = 0);
    // A system-defined event; subtype 8 with `data1` carries the media keys.
    static InputEvent systemDefined(std::int16_t subtype, std::int64_t data1, std::uint64_t flags = 0);

    InputEventType type() const noexcept { return type_; }

    std::uint64_t flags() const noexcept { return flags_; }
    // Replaces the flags whole.
    void setFlags(std::uint64_t flags) noexcept { flags_ = flags; }

    InputPoint location() const noexcept { return location_; }
    void setLocation(InputPoint location) noexcept { location_ = location; }

    // 0 for a field the event does not hold.
    std::int64_t integerValueField(InputEventField field) const noexcept;
    // Every field of InputEventField can be written on any event.
    void setIntegerValueField(InputEventField field, std::int64_t value) noexcept;

    std::int16_t subtype() const noexcept { return subtype_; }
    std::int64_t data1() const noexcept { return data1_; }

    bool operator==(const InputEvent&) const = default;

private:
    static constexpr std::size_t fieldCount = 10;

    InputEventType type_ = InputEventType::null;
    std::uint64_t flags_ = 0;
    InputPoint location_;
    std::array<std::int64_t, fieldCount> fields_{};
    std::int16_t subtype_ = 0;
    std::int64_t data1_ = 0;
};

} // namespace platform
