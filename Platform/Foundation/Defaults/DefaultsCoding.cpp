// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Defaults/DefaultsCoding.h"

#include "Platform/Foundation/Defaults/Base64.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"

#include <array>
#include <cmath>
#include <string_view>

namespace platform::defaults_coding {
namespace {

using Type = DefaultsValue::Type;

// Translates between the typed values of the defaults and their tagged JSON form. Encoding and
// decoding mirror each other: encode() and decode() handle a dictionary, encodeValue() and
// decodeValue() the tag around one value, encodePayload() and decodePayload() its content. The
// payload functions call back into the others for dictionaries and arrays, so nesting is handled
// by recursion. A failure anywhere leaves by exception, so no partial result is returned.
constexpr std::array<std::string_view, 8> typeNames = {"boolean", "integer", "real",       "string",
                                                       "data",    "date",    "dictionary", "array"};

// The enumerator's position is the index, so typeNames must keep the order of Type. The names are
// also what stored files contain: changing one makes files with the old name fail to decode.
std::string_view nameOf(Type type) { return typeNames[static_cast<std::size_t>(type)]; }

json::Value encodeValue(const DefaultsValue& value);

json::Value encodePayload(const DefaultsValue& value)
{
    // type() is the index of the variant's alternative, so in each case the matching get() is not
    // null and can be dereferenced unchecked.
    switch (value.type()) {
    case Type::boolean:
        return *value.get<bool>();
    case Type::integer:
        return *value.get<std::int64_t>();
    case Type::real: {
        const double number = *value.get<double>();
        // JSON has no notation for NaN or the infinities.
        if (!std::isfinite(number))
            throw std::invalid_argument("defaults cannot store a non-finite number");
        return number;
    }
    case Type::string:
        return *value.get<std::string>();
    case Type::data:
        return base64Encode(value.get<DefaultsValue::Data>()->bytes);
    case Type::date: {
        const WallTime date = *value.get<WallTime>();
        // The conversion below is called just for its exception; its result is dropped.
        const double seconds = secondsSinceReferenceDate(date);
        try {
            // Stored only when it reads back; otherwise the whole file would
            // later be taken for corrupt.
            wallTimeFromReferenceSeconds(seconds);
        } catch (const std::out_of_range&) {
            throw std::invalid_argument("defaults cannot store a date that far from the reference date");
        }
        return seconds;
    }
    case Type::dictionary:
        return encode(*value.get<DefaultsValue::Dictionary>());
    case Type::array: {
        json::Array elements;
        for (const auto& element : *value.get<DefaultsValue::Array>())
            elements.push_back(encodeValue(element));
        return elements;
    }
    }
    throw std::logic_error("unknown defaults value type");
}

json::Value encodeValue(const DefaultsValue& value)
{
    return json::Object{{"type", json::Value(nameOf(value.type()))}, {"value", encodePayload(value)}};
}

// Marked noreturn so that decodePayload() may end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& problem) { throw DecodeFailure(problem); }

DefaultsValue decodeValue(const json::Value& tagged);

// Each test needs both the type name and a fitting payload. A mismatch falls through them all to
// the failure at the end: "boolean" with the text "yes" ends there, as does an unknown type name
// or data that is not strict base64.
DefaultsValue decodePayload(std::string_view type, const json::Value& payload)
{
    if (type == nameOf(Type::boolean) && payload.isBool())
        return payload.asBool();
    if (type == nameOf(Type::integer)) {
        if (const auto integer = payload.exactInteger())
            return *integer;
    }
    // The tag decides, not the look of the number: a payload of 5 tagged "real" comes back as a
    // double, tagged "integer" as an integer.
    if (type == nameOf(Type::real) && payload.isNumber())
        return payload.asDouble();
    if (type == nameOf(Type::string) && payload.isString())
        return payload.asString();
    if (type == nameOf(Type::data) && payload.isString()) {
        if (auto bytes = base64Decode(payload.asString()))
            return DefaultsValue::data(std::move(*bytes));
    }
    if (type == nameOf(Type::date) && payload.isNumber()) {
        try {
            return wallTimeFromReferenceSeconds(payload.asDouble());
        } catch (const std::out_of_range&) {
            // Turned into a DecodeFailure, the exception that callers of decode() expect for bad
            // content.
            fail("date out of range");
        }
    }
    if (type == nameOf(Type::dictionary) && payload.isObject())
        return decode(payload);
    if (type == nameOf(Type::array) && payload.isArray()) {
        DefaultsValue::Array elements;
        for (const auto& element : payload.asArray())
            elements.push_back(decodeValue(element));
        return elements;
    }
    fail("a value does not match its type \"" + std::string(type) + "\"");
}

DefaultsValue decodeValue(const json::Value& tagged)
{
    const json::Value* type = tagged.find("type");
    const json::Value* payload = tagged.find("value");
    // Both members are checked here, before the type's text is read and the payload dereferenced.
    if (type == nullptr || !type->isString() || payload == nullptr)
        fail("a value lacks its type or content");
    return decodePayload(type->asString(), *payload);
}

} // namespace

json::Value encode(const DefaultsValue::Dictionary& values)
{
    json::Object members;
    for (const auto& [key, value] : values)
        members.emplace(key, encodeValue(value));
    return members;
}

// Serves the whole document and nested dictionaries alike. One bad entry at any depth rejects the
// whole document.
DefaultsValue::Dictionary decode(const json::Value& document)
{
    if (!document.isObject())
        fail("the document is no object");
    DefaultsValue::Dictionary values;
    for (const auto& [key, tagged] : document.asObject())
        values.emplace(key, decodeValue(tagged));
    return values;
}

} // namespace platform::defaults_coding
