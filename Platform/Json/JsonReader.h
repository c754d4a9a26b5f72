// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::json {

// A failure to turn JSON into a typed record. what() is the readable form
// "<path>: <problem>", e.g. `taskbar.pinned[2]: expected a string`; at the
// root of the document the path is empty and what() is the problem alone,
// so a caller can put the file name in front.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::string path, std::string problem);
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// A position in a document being decoded: the value there (or nothing, when
// the member is absent) and its key path. Records decode themselves from a
// Reader, so every error names where it happened without each decoder
// building paths by hand.
//
// Readers are cheap to make: the path text is built only when asked for (an
// error, or path()), by finding the value in the document. A Reader borrows
// the document it reads, never the Reader it came from, so
// `auto list = root.member("taskbar").member("pinned");` is fine as long as
// the document lives.
class Reader {
public:
    explicit Reader(const Value& root);

    // The key path: `a.b`, `a["key"]`, `a[2]`; at the root, member `b` is just
    // "b" and the root itself is "". Built on demand by a walk from the root,
    // so meant for errors and logs rather than every read.
    std::string path() const;
    // Absent member, or present with JSON null.
    bool isMissing() const { return value_ == nullptr || value_->isNull(); }
    bool isAbsent() const { return value_ == nullptr; }
    // The raw value; throws DecodeError "missing value" when absent.
    const Value& value() const;

    // Object member `key` (path `a.key`); absent when missing or when this is
    // no object (the kind is checked by the typed getters).
    Reader member(std::string_view key) const;
    // Dictionary entry `key` of a map-like object (path `a["key"]`, the key
    // written as a JSON string).
    Reader entry(std::string_view key) const;
    // Array element (path `a[2]`); absent when out of range or no array.
    Reader element(std::size_t index) const;

    // Typed reads. Each throws DecodeError at this path when the value is
    // missing/null ("missing value") or of the wrong kind ("expected a
    // boolean", "expected a string", "expected a number", "expected an
    // integer", "expected an array", "expected an object").
    bool boolean() const; // true/false only, never a number
    std::string string() const;
    double number() const; // integers too
    // In-range JSON integers only; a number with a zero fraction (1.0) counts,
    // 1.5 does not. Outside [minimum, maximum] the problem is
    // "integer out of range (<minimum>...<maximum>)".
    std::int64_t integer(std::int64_t minimum = std::numeric_limits<std::int64_t>::min(),
                         std::int64_t maximum = std::numeric_limits<std::int64_t>::max()) const;
    const Array& array() const;
    const Object& object() const;

    // Lenient forms: empty when missing or null; a present value of the wrong
    // kind still throws.
    std::optional<bool> optionalBoolean() const;
    std::optional<std::string> optionalString() const;
    // The same string without a copy, viewing the document (for strings of
    // megabytes, such as Base64).
    std::optional<std::string_view> optionalStringView() const;
    std::optional<double> optionalNumber() const;
    std::optional<std::int64_t> optionalInteger(std::int64_t minimum = std::numeric_limits<std::int64_t>::min(),
                                                std::int64_t maximum = std::numeric_limits<std::int64_t>::max()) const;

    // Iteration helpers that keep paths right.
    std::size_t size() const; // elements of an array; throws when not an array

    // Throws DecodeError at this path, for problems only the decoder knows,
    // e.g. `unknown value "foo"`.
    [[noreturn]] void fail(std::string problem) const;

private:
    enum class Step { member, entry, element };

    Reader(const Value* root, const Value* value, const Value* anchor, std::size_t depth, std::uint64_t entrySteps,
           std::string tail);

    Reader child(const Value* found, Step step, std::string_view key, std::size_t index) const;
    const Value& present() const;

    const Value* root_;
    const Value* value_;  // null when absent
    const Value* anchor_; // the deepest value on the path that exists (value_ when present)
    std::size_t depth_;   // steps from root_ to anchor_
    // Bit d set: step d + 1 from the root was an entry, written `["key"]`
    // rather than `.key`. Steps past the 64th are written as members.
    std::uint64_t entrySteps_;
    // Path text past anchor_, for absent values; empty when present.
    std::string tail_;
};

} // namespace platform::json
