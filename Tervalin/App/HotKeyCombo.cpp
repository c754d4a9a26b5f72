// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <limits>
#include <utility>
#include <vector>

namespace tervalin::app {

namespace {

// Goes by the Unicode general category of one code point. Spaces, control characters, combining
// marks, and private-use or unassigned code points answer false, so keyLabel falls through to the
// key's cap or number instead of showing something blank or unreadable.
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
    using vantrel::core::KeyboardEventFlags;
    // Bits outside the four recorded flags are masked off here because decoding keeps the stored
    // flags whole.
    std::vector<std::string> caps =
        vantrel::core::displayKeys(KeyboardEventFlags::toModifiers(modifierFlags & recordedFlags));
    // A named key shows its name whatever label was stored with it: labels
    // written by earlier versions hold other systems' key signs.
    std::optional<std::string> name;
    // The code has 32 bits and namedKey takes 16. Without this check 65589 would narrow to 53 and
    // show as Esc.
    if (keyCode <= std::numeric_limits<std::uint16_t>::max())
        name = vantrel::core::namedKey(static_cast<std::uint16_t>(keyCode));
    caps.push_back(name ? *name : label);
    return vantrel::core::chordText(caps);
}

std::string HotKeyCombo::keyLabel(std::uint32_t keyCode, std::optional<std::string_view> charactersIgnoringModifiers)
{
    const bool knownCode = keyCode <= std::numeric_limits<std::uint16_t>::max();
    if (knownCode) {
        if (auto name = vantrel::core::namedKey(static_cast<std::uint16_t>(keyCode)))
            return *std::move(name);
    }
    if (charactersIgnoringModifiers && !charactersIgnoringModifiers->empty()) {
        icu::UnicodeString characters = icu::UnicodeString::fromUTF8(
            icu::StringPiece(charactersIgnoringModifiers->data(),
                             static_cast<std::int32_t>(charactersIgnoringModifiers->size())));
        // Only the first code point decides, read whole even when it is a surrogate pair, but the
        // entire text becomes the label.
        if (!characters.isEmpty() && isLabelCharacter(characters.char32At(0))) {
            std::string upper;
            // The root locale keeps labels the same whatever the user's language: "i" gives "I"
            // under Turkish rules too. Uppercasing can lengthen the text, as "ß" gives "SS".
            characters.toUpper(icu::Locale::getRoot()).toUTF8String(upper);
            return upper;
        }
    }
    // A lettered key that typed nothing shows its US-layout cap.
    if (knownCode) {
        if (auto character = vantrel::core::letteredKey(static_cast<std::uint16_t>(keyCode)))
            return *std::move(character);
    }
    // Reached by codes above 65535, which skip both lookups, and by keys that neither lookup
    // knows: 70000 gives "Key 70000".
    return "Key " + std::to_string(keyCode);
}

HotKeyCombo decodeHotKeyCombo(const platform::json::Reader& reader)
{
    reader.object();
    HotKeyCombo combo;
    // The range given to the reader is that of the 32-bit field, so the cast loses nothing. The
    // field holds the translated code, so encoding the result writes that one and not the code
    // that was read.
    combo.keyCode = vantrel::core::keyCodeOfStoredCode(static_cast<std::uint32_t>(
        reader.member("keyCode").integer(0, std::numeric_limits<std::uint32_t>::max())));
    combo.modifierFlags = static_cast<std::uint64_t>(reader.member("modifierFlags").integer(0));
    combo.label = reader.member("label").string();
    return combo;
}

// The task manager's shortcut gives {"keyCode":53,"modifierFlags":393216,"label":"Esc"}, where
// 393216 is 0x40000 | 0x20000. The label goes through the JSON writer so that a quote or backslash
// key is escaped.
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
    // Parsing and decoding share one try, so malformed text and a missing member both come back as
    // none, and the caller cannot tell which it was.
    try {
        const platform::json::Value document = platform::json::parse(data);
        return decodeHotKeyCombo(platform::json::Reader(document));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tervalin::app
