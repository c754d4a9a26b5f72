// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonWriter.h"

#include "Platform/Foundation/Defaults/Base64.h"
#include "Platform/Json/JsonByteRuns.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace platform::json {

namespace {

enum CharacterClass : unsigned char { plain, escaped, multibyte };

// What each byte needs inside a string: control characters, `"`, `\` and `/`
// are escaped, bytes from 0x80 start a UTF-8 sequence that must be checked,
// everything else is copied.
constexpr std::array<CharacterClass, 256> characterClasses = [] {
    std::array<CharacterClass, 256> classes{};
    for (std::size_t c = 0; c < 256; ++c)
        classes[c] = c < 0x20 ? escaped : c >= 0x80 ? multibyte : plain;
    classes['"'] = escaped;
    classes['\\'] = escaped;
    classes['/'] = escaped;
    return classes;
}();

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

struct Utf8Sequence {
    std::size_t length; // bytes consumed: the whole sequence, or the maximal ill-formed subpart
    bool valid;
};

// Checks the sequence starting at a byte >= 0x80 against the well-formed
// UTF-8 table (no overlongs, no surrogates, nothing past U+10FFFF). An
// ill-formed sequence is consumed as far as it was a valid prefix, so each
// broken sequence becomes exactly one U+FFFD, as Unicode recommends.
Utf8Sequence utf8Sequence(const unsigned char* bytes, std::size_t available)
{
    unsigned char lead = bytes[0];
    std::size_t continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead == 0xE0) {
        continuations = 2;
        low = 0xA0;
    } else if (lead == 0xED) {
        continuations = 2;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        continuations = 2;
    } else if (lead == 0xF0) {
        continuations = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        continuations = 3;
    } else if (lead == 0xF4) {
        continuations = 3;
        high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= continuations; ++i) {
        if (i >= available || bytes[i] < low || bytes[i] > high)
            return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {continuations + 1, true};
}

void appendEscape(std::string& out, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '/': out += "\\/"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: {
        char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escape, sizeof escape);
    }
    }
}

// The bytes before the first one that is escaped or starts a UTF-8 sequence.
std::size_t plainRun(const char* data, std::size_t size)
{
    using namespace byteRuns;
    return ordinaryRun(
        data, size,
        [](std::uint64_t word) {
            return bytesBelow(word, 0x20) | bytesEqual(word, '"') | bytesEqual(word, '\\') | bytesEqual(word, '/')
                   | bytesFromHighHalf(word);
        },
        [](unsigned char c) { return characterClasses[c] != plain; });
}


template <typename Integer>
void appendInteger(std::string& out, Integer value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendDouble(std::string& out, double value)
{
    if (!std::isfinite(value))
        throw WriteError("cannot write a non-finite number (NaN or infinity) as JSON");
    // Integral values inside the int64 range read best without a fraction or
    // exponent ("3", not "3.0" or "3e+00"); this also turns -0 into 0.
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (std::trunc(value) == value && value > -twoToThe63 && value < twoToThe63) {
        appendInteger(out, static_cast<std::int64_t>(value));
        return;
    }
    // Shortest form that reads back to the same double, e.g. "0.1", "1e+300",
    // "5e-324".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <bool Pretty>
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void write(const Value& value, std::size_t level)
    {
        switch (value.kind()) {
        case Value::Kind::null: out_ += "null"; break;
        case Value::Kind::boolean: out_ += value.asBool() ? "true" : "false"; break;
        case Value::Kind::integer: appendInteger(out_, value.asInteger()); break;
        case Value::Kind::unsignedInteger: appendInteger(out_, value.asUnsignedInteger()); break;
        case Value::Kind::floating: appendDouble(out_, value.asDouble()); break;
        case Value::Kind::string: appendString(out_, value.asString()); break;
        case Value::Kind::array: writeArray(value.asArray(), level); break;
        case Value::Kind::object: writeObject(value.asObject(), level); break;
        }
    }

private:
    void writeArray(const Array& array, std::size_t level)
    {
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        bool first = true;
        for (const Value& element : array) {
            if (!first)
                out_ += ',';
            first = false;
            newLine(level + 1);
            write(element, level + 1);
        }
        newLine(level);
        out_ += ']';
    }

    void writeObject(const Object& object, std::size_t level)
    {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        bool first = true;
        // std::map iterates in byte order of the keys, which is the order
        // both forms promise.
        for (const auto& [key, member] : object) {
            if (!first)
                out_ += ',';
            first = false;
            newLine(level + 1);
            appendString(out_, key);
            if constexpr (Pretty)
                out_ += " : ";
            else
                out_ += ':';
            write(member, level + 1);
        }
        newLine(level);
        out_ += '}';
    }

    void newLine(std::size_t level)
    {
        if constexpr (Pretty) {
            out_ += '\n';
            out_.append(2 * level, ' ');
        }
    }

    std::string& out_;
};

// About the length of the written form: strings with room for some escapes,
// a little for each number, separator and indent. Reserved up front, it
// keeps a document of megabytes from being copied over and over as it grows.
std::size_t estimatedSize(const Value& value)
{
    constexpr std::size_t perElement = 16;
    switch (value.kind()) {
    case Value::Kind::string: return value.asString().size() + value.asString().size() / 16 + 2;
    case Value::Kind::array: {
        std::size_t size = 2;
        for (const Value& element : value.asArray())
            size += estimatedSize(element) + perElement;
        return size;
    }
    case Value::Kind::object: {
        std::size_t size = 2;
        for (const auto& [key, member] : value.asObject())
            size += key.size() + estimatedSize(member) + perElement;
        return size;
    }
    default: return 24;
    }
}

} // namespace

void appendCompact(std::string& out, const Value& value) { Writer<false>(out).write(value, 0); }

void appendString(std::string& out, std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    out += '"';
    std::size_t copied = 0; // start of the run not yet appended
    std::size_t i = 0;
    while (i < size) {
        i += plainRun(text.data() + i, size - i);
        if (i >= size)
            break;
        CharacterClass kind = characterClasses[bytes[i]];
        if (kind == multibyte) {
            Utf8Sequence sequence = utf8Sequence(bytes + i, size - i);
            if (sequence.valid) {
                i += sequence.length;
                continue;
            }
            out.append(text.data() + copied, i - copied);
            out += replacementCharacter;
            i += sequence.length;
        } else {
            out.append(text.data() + copied, i - copied);
            appendEscape(out, bytes[i]);
            ++i;
        }
        copied = i;
    }
    out.append(text.data() + copied, size - copied);
    out += '"';
}

void appendBase64String(std::string& out, std::string_view bytes)
{
    out += '"';
    base64EncodeWithEscapedSlashes(bytes, [&out](std::string_view run) { out.append(run); });
    out += '"';
}

std::string write(const Value& value, WriteStyle style)
{
    std::string out;
    out.reserve(estimatedSize(value));
    if (style == WriteStyle::pretty)
        Writer<true>(out).write(value, 0);
    else
        Writer<false>(out).write(value, 0);
    return out;
}

} // namespace platform::json
