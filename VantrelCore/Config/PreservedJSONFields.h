// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/JSONValue.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// What one section's JSON held that the section's typed form does not carry:
// members the type does not know, at any depth, including inside array
// elements. Captured at decoding by comparing the raw JSON with the decoded
// section's own JSON, and put back on top of the section's current JSON at
// encoding, so a newer release's settings survive a save by this one.
//
// Never empty: an object tree has at least one extra or child, an array tree
// at least one entry; "nothing preserved" is an empty optional.
struct PreservedJSONFields {
    struct ArrayEntry;
    enum class Kind { object, array };

    Kind kind = Kind::object;
    // Object tree: raw members whose keys the typed form does not write.
    JSONObject extras;
    // Object tree: members both have, under which something is preserved.
    std::map<std::string, PreservedJSONFields, std::less<>> children;
    // Array tree: one entry per element under which something is preserved.
    std::vector<ArrayEntry> entries;

    bool operator==(const PreservedJSONFields& other) const;
};

struct PreservedJSONFields::ArrayEntry {
    // Position of the element when captured.
    std::size_t index = 0;
    // Identity of the typed form's element (preservedArrayIdentity).
    std::optional<JSONValue> identity;
    // The typed form's element when captured.
    JSONValue baseline;
    PreservedJSONFields fields;

    bool operator==(const ArrayEntry& other) const;
};

std::optional<PreservedJSONFields> capturePreservedFields(const JSONValue& raw, const JSONValue& baseline);

// Members of the object `raw` whose keys the object `baseline` lacks.
JSONObject preservedExtraKeys(const JSONObject& raw, const JSONObject& baseline);

// How an array element is recognised after the list was edited: its "id";
// else the "stableID" of an object "signature" (and nothing more when that
// object lacks one); else its "stableID"; else its "bundleID".
std::optional<JSONValue> preservedArrayIdentity(const JSONValue& element);

JSONValue applyPreservedFields(const PreservedJSONFields& fields, JSONValue value);

JSONValue mergePreservedArrayElement(JSONValue element, std::size_t index,
                                     const std::vector<PreservedJSONFields::ArrayEntry>& entries);

} // namespace vantrel::core
