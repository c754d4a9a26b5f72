// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::core {

template <typename E>
struct EnumCase {
    E value;
    std::string_view name;
};

// Each stored enumeration specialises this with `static constexpr
// std::array<EnumCase<E>, N> cases`, listing its cases in declaration order
// with their stored texts. Stored texts never change meaning; new cases go at
// the end.
template <typename E>
struct CaseNames;

template <typename E>
concept CaseNamed = requires { CaseNames<E>::cases; };

template <CaseNamed E>
constexpr std::string_view rawValue(E value)
{
    for (const auto& entry : CaseNames<E>::cases) {
        if (entry.value == value)
            return entry.name;
    }
    return {};
}

// The case whose stored text is exactly `text` (case-sensitive), if any.
template <CaseNamed E>
constexpr std::optional<E> caseNamed(std::string_view text)
{
    for (const auto& entry : CaseNames<E>::cases) {
        if (entry.name == text)
            return entry.value;
    }
    return std::nullopt;
}

template <CaseNamed E>
constexpr auto allCases()
{
    constexpr auto& table = CaseNames<E>::cases;
    std::array<E, table.size()> result{};
    for (std::size_t index = 0; index < table.size(); ++index)
        result[index] = table[index].value;
    return result;
}

template <CaseNamed E>
E decodeCase(const platform::json::Reader& reader)
{
    std::string text = reader.string();
    if (auto value = caseNamed<E>(text))
        return *value;
    reader.fail("unknown value \"" + text + "\"");
}

template <CaseNamed E>
platform::json::Value encodeCase(E value)
{
    return platform::json::Value(rawValue(value));
}

} // namespace vantrel::core
