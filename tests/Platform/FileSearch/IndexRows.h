#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

// A row as the desktop's file index writes it: the number of columns, the
// types (1: a URI, 0: unbound), the end offset of each value, then the
// values each ended by a zero byte, all in the host's byte order.
inline std::string indexRow(const std::vector<std::optional<std::string>>& values)
{
    std::string bytes;
    auto putInt = [&](std::int32_t value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    putInt(static_cast<std::int32_t>(values.size()));
    for (const auto& value : values)
        putInt(value ? 1 : 0);
    std::string data;
    for (const auto& value : values) {
        data += value.value_or("");
        putInt(static_cast<std::int32_t>(data.size()));
        data += '\0';
    }
    return bytes + data;
}

inline std::string indexEnd() { return std::string(4, '\0'); }

} // namespace platform::testing
