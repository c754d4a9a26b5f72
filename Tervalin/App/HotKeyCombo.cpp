// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <limits>
#include <utility>

namespace tervalin::app {

namespace {

using KeyName = std::pair<std::uint32_t, std::string_view>;

constexpr std::array<KeyName, 15> functionKeyNames{{
    {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"}, {98, "F7"}, {100, "F8"},
    {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"}, {107, "F14"}, {113, "F15"},
}};

constexpr std::array<KeyName, 11> specialKeyNames{{
    {123, "\u2190"}, // left arrow
    {124, "\u2192"}, // right arrow
    {126, "\u2191"}, // up arrow
    {125, "\u2193"}, // down arrow
    {36, "\u21A9"},  // Return
    {49, "Space"},
    {53, "\u238B"},  // Escape
    {51, "\u232B"},  // Delete
    {48, "\u21E5"},  // Tab
    {115, "\u2196"}, // Home
    {119, "\u2198"}, // End
}};

template <std::size_t N>
std::optional<std::string_view> lookUp(const std::array<KeyName, N>& table, std::uint32_t keyCode)
{
    for (const auto& [code, name] : table) {
        if (code == keyCode)
            return name;
    }
    return std::nullopt;
}

bool isLabelCharacter(UChar32 character)
{
    switch (u_charType(character)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string HotKeyCombo::displayString() const
{
    std::string text;
    if (modifierFlags & controlFlag)
        text += "Ctrl+";
    if (modifierFlags & optionFlag)
        text += "Alt+";
    if (modifierFlags & shiftFlag)
        text += "Shift+";
    if (modifierFlags & commandFlag)
        text += "Super+";
    return text + label;
}

std::string HotKeyCombo::keyLabel(std::uint32_t keyCode, std::optional<std::string_view> charactersIgnoringModifiers)
{
    if (const auto name = lookUp(functionKeyNames, keyCode))
        return std::string(*name);
    if (const auto name = lookUp(specialKeyNames, keyCode))
        return std::string(*name);
    if (charactersIgnoringModifiers && !charactersIgnoringModifiers->empty()) {
        icu::UnicodeString characters = icu::UnicodeString::fromUTF8(
            icu::StringPiece(charactersIgnoringModifiers->data(),
                             static_cast<std::int32_t>(charactersIgnoringModifiers->size())));
        if (!characters.isEmpty() && isLabelCharacter(characters.char32At(0))) {
            std::string upper;
            characters.toUpper(icu::Locale::getRoot()).toUTF8String(upper);
            return upper;
        }
    }
    return "Key " + std::to_string(keyCode);
}

HotKeyCombo decodeHotKeyCombo(const platform::json::Reader& reader)
{
    reader.object();
    HotKeyCombo combo;
    combo.keyCode = static_cast<std::uint32_t>(
        reader.member("keyCode").integer(0, std::numeric_limits<std::uint32_t>::max()));
    combo.modifierFlags = static_cast<std::uint64_t>(reader.member("modifierFlags").integer(0));
    combo.label = reader.member("label").string();
    return combo;
}

std::string encodeHotKeyComboData(const HotKeyCombo& combo)
{
    using platform::json::WriteStyle;
    // Written member by member: an object value would sort its keys.
    return "{\"keyCode\":" + platform::json::write(static_cast<std::int64_t>(combo.keyCode), WriteStyle::compact)
           + ",\"modifierFlags\":" + platform::json::write(combo.modifierFlags, WriteStyle::compact)
           + ",\"label\":" + platform::json::write(combo.label, WriteStyle::compact) + "}";
}

std::optional<HotKeyCombo> decodeHotKeyComboData(std::string_view data)
{
    try {
        const platform::json::Value document = platform::json::parse(data);
        return decodeHotKeyCombo(platform::json::Reader(document));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tervalin::app
