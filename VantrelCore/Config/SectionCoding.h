// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Small pieces shared by the section decoders and encoders, so that every
// list and map keeps its element paths (`taskbar.pinned[2]`,
// `keyboard.appProfiles["com.x"]`) and no decoder builds a path by hand.
namespace vantrel::core {

// A lenient member whose fallback is the value the field already holds:
// missing or null leaves it alone, anything else must decode.
template <typename T, typename Decode>
void decodeLenient(const platform::json::Reader& reader, T& field, Decode decode)
{
    if (!reader.isMissing())
        field = decode(reader);
}

inline bool decodeBool(const platform::json::Reader& reader)
{
    return reader.boolean();
}

inline double decodeDouble(const platform::json::Reader& reader)
{
    return reader.number();
}

template <typename Decode>
auto decodeList(const platform::json::Reader& reader, Decode decode)
{
    using Element = decltype(decode(reader));
    std::size_t count = reader.size();
    std::vector<Element> result;
    result.reserve(count);
    for (std::size_t index = 0; index < count; ++index)
        result.push_back(decode(reader.element(index)));
    return result;
}

// A JSON object keyed by free text (bundle identifiers, device identifiers).
template <typename Decode>
auto decodeMap(const platform::json::Reader& reader, Decode decode)
{
    using Element = decltype(decode(reader));
    std::map<std::string, Element> result;
    for (const auto& member : reader.object())
        result.emplace_hint(result.end(), member.first, decode(reader.entry(member.first)));
    return result;
}

inline std::string decodeString(const platform::json::Reader& reader)
{
    return reader.string();
}

inline std::vector<std::string> decodeStringList(const platform::json::Reader& reader)
{
    return decodeList(reader, decodeString);
}

template <typename T, typename Encode>
platform::json::Value encodeList(const std::vector<T>& items, Encode encodeItem)
{
    platform::json::Array result;
    result.reserve(items.size());
    for (const auto& item : items)
        result.push_back(encodeItem(item));
    return result;
}

template <typename T, typename Encode>
platform::json::Value encodeMap(const std::map<std::string, T>& items, Encode encodeItem)
{
    platform::json::Object result;
    for (const auto& [key, item] : items)
        result.emplace_hint(result.end(), key, encodeItem(item));
    return result;
}

inline platform::json::Value encodeStringList(const std::vector<std::string>& items)
{
    return encodeList(items, [](const std::string& item) { return platform::json::Value(item); });
}

} // namespace vantrel::core
