// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonValue.h"

#include <stdexcept>
#include <string>
#include <string_view>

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

// For documents of megabytes that are written a piece at a time rather than
// built as a tree first: appends to `out` what write() writes for `value` in
// the compact form.
void appendCompact(std::string& out, const Value& value);
// Appends the JSON string of `text`, escaped as write() escapes it, without
// a Value of its own.
void appendString(std::string& out, std::string_view text);
// Appends the JSON string of the standard Base64 of `bytes`, as write()
// writes it (`/` as `\/`), encoded straight into `out` without the text
// ever being a string of its own.
void appendBase64String(std::string& out, std::string_view bytes);

} // namespace platform::json
