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
// "<path>: <problem>", e.g. `taskbar.pinned[2]: expected a string`.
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
class Reader {
public:
    explicit Reader(const Value& root);

    const std::string& path() const { return path_; }
    // Absent member, or present with JSON null.
    bool isMissing() const { return value_ == nullptr || value_->isNull(); }
    bool isAbsent() const { return value_ == nullptr; }
    // The raw value; throws DecodeError "missing value" when absent.
    const Value& value() const;

    // Object member `key` (path `a.key`); absent when missing or when this is
    // no object (the kind is checked by the typed getters).
    Reader member(std::string_view key) const;
    // Dictionary entry `key` of a map-like object (path `a["key"]`).
    Reader entry(std::string_view key) const;
    // Array element (path `a[2]`).
    Reader element(std::size_t index) const;

    // Typed reads. Each throws DecodeError at this path when the value is
    // missing/null ("missing value") or of the wrong kind ("expected a string").
    bool boolean() const;
    std::string string() const;
    double number() const;
    // In-range JSON integers only; a number with a zero fraction (1.0) counts.
    std::int64_t integer(std::int64_t minimum = std::numeric_limits<std::int64_t>::min(),
                         std::int64_t maximum = std::numeric_limits<std::int64_t>::max()) const;
    const Array& array() const;
    const Object& object() const;

    // Lenient forms: empty when missing or null; a present value of the wrong
    // kind still throws.
    std::optional<bool> optionalBoolean() const;
    std::optional<std::string> optionalString() const;
    std::optional<double> optionalNumber() const;
    std::optional<std::int64_t> optionalInteger(std::int64_t minimum = std::numeric_limits<std::int64_t>::min(),
                                                std::int64_t maximum = std::numeric_limits<std::int64_t>::max()) const;

    // Iteration helpers that keep paths right.
    std::size_t size() const; // elements of an array; throws when not an array

    [[noreturn]] void fail(std::string problem) const;

private:
    Reader(const Value* value, std::string path);

    const Value* value_;
    std::string path_;
};

} // namespace platform::json
