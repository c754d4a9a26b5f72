#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace platform::json {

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
// whitespace, invalid UTF-8 and excessive nesting are errors. Duplicate keys:
// the last one wins.
Value parse(std::string_view text);

} // namespace platform::json
