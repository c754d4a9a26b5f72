// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A document whose long strings are left where they lie in the text, for
// strings of megabytes (the Base64 of stored images) that a reader turns
// straight into what it keeps: parse() copies each out of the text and
// replaces its escapes first. A long string is a string value (not a key)
// of at least a kilobyte, in a document of at least 64 KB, holding only the
// simple escapes (`\"`, `\\`, `\/`, `\b`, `\f`, `\n`, `\r`, `\t`, and `\u00xx`
// below 0x80); in the tree it is a placeholder string that only raw() reads.
// Errors are parse()'s. `text` must outlive the document.
class InPlaceDocument {
public:
    explicit InPlaceDocument(std::string_view text);
    InPlaceDocument(const InPlaceDocument&) = delete;
    InPlaceDocument& operator=(const InPlaceDocument&) = delete;

    const Value& root() const { return root_; }
    // The content of the long string `value` stands for, as written in the
    // text, escapes and all; nothing for any other value.
    std::optional<std::string_view> raw(const Value& value) const;

private:
    Value root_;
    // Sorted by the placeholder's place in the tree.
    std::vector<std::pair<const Value*, std::string_view>> raw_;
};

// The string that the content of a long string stands for, its escapes
// replaced. Throws ParseError for an escape that is not one of the simple
// ones.
std::string unescapedString(std::string_view raw);

} // namespace platform::json
