#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::json {

// byteOffset() is where the parser stopped: the offending byte (for nesting,
// the bracket one level too deep; for a number too large, its first byte), or
// the size of the text when it ended too early.
class ParseError : public std::runtime_error {
public:
    ParseError(const std::string& message, std::size_t byteOffset)
        : std::runtime_error(message), byteOffset_(byteOffset) {}
    std::size_t byteOffset() const { return byteOffset_; }

private:
    std::size_t byteOffset_;
};

// Nesting deeper than this is refused rather than risking the stack of every
// later walk over the tree.
inline constexpr std::size_t maximumParseDepth = 512;

// Parses one complete JSON text (RFC 8259, UTF-8). Trailing content other than
// whitespace, invalid UTF-8 (including lone surrogate escapes), comments and
// excessive nesting are errors; so is a number too large for a double. An
// integer is kept as int64 when it fits, else as uint64, else as a double;
// numbers with a fraction or exponent are doubles. Duplicate keys: the last
// one wins. A leading byte order mark is skipped.
Value parse(std::string_view text);

} // namespace platform::json
