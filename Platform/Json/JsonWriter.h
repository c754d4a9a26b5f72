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

// Both forms sort keys at every level by their bytes, escape `"`, `\`, `/`
// (as `\/`) and control characters (\b \f \n \r \t, others as \u00xx), copy
// other UTF-8 as it is and replace each ill-formed sequence with U+FFFD, so
// the output always parses back. Integers (64-bit, signed or not) are exact;
// a double with no fraction and magnitude below 2^63 is written as an
// integer ("3", and "0" for -0); other doubles in the shortest form that
// reads back exactly ("0.1", "1e+300", "5e-324"). Non-finite numbers throw
// WriteError.
std::string write(const Value& value, WriteStyle style);

} // namespace platform::json
