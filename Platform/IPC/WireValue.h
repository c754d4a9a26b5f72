// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform::ipc {

// Raw bytes carried as they are (JSON payloads, images). Kept apart from text
// so that a receiver can tell the two kinds of argument apart on the wire.
struct Bytes {
    std::string bytes;

    friend bool operator==(const Bytes&, const Bytes&) = default;
};

// The absence of a value: an empty optional-data reply, or a null text.
struct Absent {
    friend bool operator==(const Absent&, const Absent&) = default;
};

// One typed argument or reply value of a message. Text is UTF-8; doubles
// travel bit for bit.
using WireValue = std::variant<Absent, bool, std::int64_t, double, std::string, Bytes>;

enum class WireKind : std::uint8_t { absent = 0, boolean = 1, integer = 2, floating = 3, text = 4, bytes = 5 };

inline WireKind kindOf(const WireValue& value) { return static_cast<WireKind>(value.index()); }

} // namespace platform::ipc
