#pragma once

#include "Platform/Json/JsonValue.h"

#include <stdexcept>
#include <string>

namespace platform::json {

enum class WriteStyle {
    // The configuration file form: two-space indent, one member or element per
    // line, `"key" : value`, keys sorted, no trailing newline.
    pretty,
    // Small files and IPC payloads: no whitespace at all.
    compact,
};

class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Both forms sort keys at every level, escape `/` as `\/`, write integral
// numbers without a fraction and other doubles in shortest round-trip form,
// keep 64-bit integers exact, and refuse non-finite numbers with WriteError.
std::string write(const Value& value, WriteStyle style);

} // namespace platform::json
