// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Defaults/DefaultsValue.h"
#include "Platform/Json/JsonValue.h"

#include <stdexcept>

// The file form of the defaults: one object whose members are the keys, each
// value tagged with its type so it survives the round trip:
//   { "count" : { "type" : "integer", "value" : 5 } }
// Data is base64 text, a date is seconds since the reference date, a
// dictionary's members and an array's elements are tagged the same way.
namespace platform::defaults_coding {

class DecodeFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws std::invalid_argument for a value the file cannot hold (a
// non-finite double, a date too far from the reference date).
json::Value encode(const DefaultsValue::Dictionary& values);

// Throws DecodeFailure for anything encode() does not produce.
DefaultsValue::Dictionary decode(const json::Value& document);

} // namespace platform::defaults_coding
