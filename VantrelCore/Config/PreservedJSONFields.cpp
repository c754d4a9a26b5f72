// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/PreservedJSONFields.h"

#include <algorithm>
#include <utility>

namespace vantrel::core {

// Spelled out: a defaulted comparison of this recursive type sends some
// compilers into endless recursion.
bool PreservedJSONFields::operator==(const PreservedJSONFields& other) const
{
    // Comparing children and entries recurses into the nested trees; a differing kind ends the
    // comparison before that.
    return kind == other.kind && extras == other.extras && children == other.children && entries == other.entries;
}

bool PreservedJSONFields::ArrayEntry::operator==(const ArrayEntry& other) const
{
    return index == other.index && identity == other.identity && baseline == other.baseline && fields == other.fields;
}

namespace {

// Pairs elements by position, so it relies on the typed form keeping the order of the raw list.
// Raw elements beyond the end of the baseline are not captured: with three raw and two baseline
// elements, the third is dropped.
std::optional<PreservedJSONFields> captureArray(const JSONArray& raw, const JSONArray& baseline)
{
    PreservedJSONFields tree;
    tree.kind = PreservedJSONFields::Kind::array;
    std::size_t common = std::min(raw.size(), baseline.size());
    for (std::size_t index = 0; index < common; ++index) {
        if (auto fields = capturePreservedFields(raw[index], baseline[index])) {
            // The identity comes from the baseline element, not the raw one, because merging later
            // computes it from elements of the section's current JSON.
            tree.entries.push_back(
                {index, preservedArrayIdentity(baseline[index]), baseline[index], std::move(*fields)});
        }
    }
    // Returning no tree here lets the caller skip this branch, which keeps empty trees out of
    // children and entries.
    if (tree.entries.empty())
        return std::nullopt;
    return tree;
}

// A key the baseline lacks is kept whole as an extra; a shared key is kept only if something below
// it is. Raw {"a": 1, "b": 2} against baseline {"a": 5} yields the extra "b" and nothing for "a".
std::optional<PreservedJSONFields> captureObject(const JSONObject& raw, const JSONObject& baseline)
{
    PreservedJSONFields tree;
    tree.kind = PreservedJSONFields::Kind::object;
    for (const auto& [key, rawMember] : raw) {
        auto baselineMember = baseline.find(key);
        if (baselineMember == baseline.end()) {
            tree.extras.emplace_hint(tree.extras.end(), key, rawMember);
        } else if (auto child = capturePreservedFields(rawMember, baselineMember->second)) {
            tree.children.emplace_hint(tree.children.end(), key, std::move(*child));
        }
    }
    if (tree.extras.empty() && tree.children.empty())
        return std::nullopt;
    return tree;
}

} // namespace

// Recurses through captureArray and captureObject, which call back here for each pair of values;
// scalars end the descent.
std::optional<PreservedJSONFields> capturePreservedFields(const JSONValue& raw, const JSONValue& baseline)
{
    // A scalar that differs from the typed form is not kept: the typed value
    // wins. So is a value whose kind the typed form does not share.
    if (raw.isArray() && baseline.isArray())
        return captureArray(raw.asArray(), baseline.asArray());
    if (raw.isObject() && baseline.isObject())
        return captureObject(raw.asObject(), baseline.asObject());
    return std::nullopt;
}

// Compares one level only: nested differences under a shared key are ignored. Unlike
// capturePreservedFields, it returns an empty object when there is nothing to keep.
JSONObject preservedExtraKeys(const JSONObject& raw, const JSONObject& baseline)
{
    JSONObject extras;
    for (const auto& [key, value] : raw) {
        if (!baseline.contains(key))
            extras.emplace_hint(extras.end(), key, value);
    }
    return extras;
}

std::optional<JSONValue> preservedArrayIdentity(const JSONValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    if (const JSONValue* id = element.find("id"))
        return *id;
    if (const JSONValue* signature = element.find("signature"); signature && signature->isObject()) {
        if (const JSONValue* stableID = signature->find("stableID"))
            return *stableID;
        return std::nullopt;
    }
    if (const JSONValue* stableID = element.find("stableID"))
        return *stableID;
    if (const JSONValue* bundleID = element.find("bundleID"))
        return *bundleID;
    return std::nullopt;
}

// Takes the value by copy or move and hands it back with the preserved members added. If its kind
// no longer matches the tree, it is returned unchanged.
JSONValue applyPreservedFields(const PreservedJSONFields& fields, JSONValue value)
{
    if (fields.kind == PreservedJSONFields::Kind::array) {
        if (!value.isArray())
            return value;
        JSONArray& elements = value.asArray();
        // Each element is moved out, merged and stored back in its own slot, so the list keeps its
        // length and order.
        for (std::size_t index = 0; index < elements.size(); ++index)
            elements[index] = mergePreservedArrayElement(std::move(elements[index]), index, fields.entries);
        return value;
    }
    if (!value.isObject())
        return value;
    JSONObject& members = value.asObject();
    // A current member always wins over an extra of the same key.
    for (const auto& [key, extra] : fields.extras)
        members.emplace(key, extra);
    for (const auto& [key, child] : fields.children) {
        auto member = members.find(key);
        // A child whose member has gone is skipped, so preserved fields do not bring back a
        // removed member.
        if (member != members.end())
            member->second = applyPreservedFields(child, std::move(member->second));
    }
    return value;
}

// An element with an identity is found wherever it now stands: one captured at index 1 with id "b"
// still gets its fields at index 0. Without an identity, it must be at its old index and equal to
// its old typed form, since nothing else shows that it is the same element.
JSONValue mergePreservedArrayElement(JSONValue element, std::size_t index,
                                     const std::vector<PreservedJSONFields::ArrayEntry>& entries)
{
    std::optional<JSONValue> identity = preservedArrayIdentity(element);
    const PreservedJSONFields::ArrayEntry* match = nullptr;
    for (const auto& entry : entries) {
        bool matches = identity ? (entry.identity && *entry.identity == *identity)
                                : (!entry.identity && entry.index == index && entry.baseline == element);
        if (matches) {
            match = &entry;
            // The first match wins, so if several entries share an identity, the earliest captured
            // one is used.
            break;
        }
    }
    if (match == nullptr)
        return element;
    return applyPreservedFields(match->fields, std::move(element));
}

} // namespace vantrel::core
