// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonWriter.h"

#include <ostream>

namespace platform::json {

// Lets GoogleTest show a Value as compact JSON in failure messages instead
// of raw bytes.
inline void PrintTo(const Value& value, std::ostream* out)
{
    try {
        *out << write(value, WriteStyle::compact);
    } catch (const WriteError&) {
        *out << "<tree holding a non-finite number>";
    }
}

} // namespace platform::json
