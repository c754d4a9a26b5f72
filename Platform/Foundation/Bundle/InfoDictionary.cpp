// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Bundle/InfoDictionary.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Reads the string entries of a property list's top dictionary in one forward pass, without
// building a tree. The scanner cuts the text into tags and hands over the character data before
// each; parse pulls tags in the order key, value, key, value and leaves each helper positioned
// just after the element it consumed. Values of other kinds are skipped with all they contain. A
// failure at any depth comes back as an empty optional or false, and parse then returns an empty
// dictionary, dropping the entries already read.
struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
};

// Appends the UTF-8 form of a character reference; false for a number that
// names no character.
bool appendCodePoint(std::string& out, std::uint32_t code)
{
    // Besides zero and numbers past the last code point, the surrogate range is refused, since
    // UTF-8 has no form for it.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // The top four bits go in the lead byte and six in each byte after it: 0x20AC gives 0xE2,
        // 0x82, 0xAC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
}

// Appends character data with its references resolved; false for a
// reference XML does not define.
bool appendCharacterData(std::string& out, std::string_view raw)
{
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '&') {
            out += raw[i++];
            continue;
        }
        const auto semicolon = raw.find(';', i);
        if (semicolon == std::string_view::npos)
            return false;
        const auto entity = raw.substr(i + 1, semicolon - i - 1);
        // Moves past the whole reference, so its result is not read again: &amp;lt; becomes the
        // four characters &lt; and not a less-than sign.
        i = semicolon + 1;
        if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "amp") {
            out += '&';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() > 1 && entity.front() == '#') {
            // Only a lower-case x marks a hexadecimal number, as in &#x41; for the letter A.
            const bool hex = entity[1] == 'x';
            const auto digits = entity.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The digits must be used up to the last one: &#12a; stops at the a and is refused, as
            // are a reference without digits and a number too large for 32 bits.
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
                || !appendCodePoint(out, code))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Walks the markup of a property list one tag at a time, passing over the
// declaration, the document type and comments.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // The next tag, with the character data before it (references resolved,
    // CDATA sections taken as they are) in `before`; nothing at the end of
    // the text or where the markup is broken.
    std::optional<Tag> next(std::string& before)
    {
        // Cleared once per call and not per piece, so text split by a comment or a CDATA section
        // is joined: a<!-- x -->b gives ab.
        before.clear();
        while (true) {
            const auto open = text_.find('<', position_);
            if (open == std::string_view::npos || !appendCharacterData(before, text_.substr(position_, open - position_)))
                return std::nullopt;
            const auto rest = text_.substr(open);
            // Comments and CDATA sections are tested before the general <! case, because they may
            // contain a > that does not end them.
            if (rest.starts_with("<!--")) {
                if (!skipPast(open, "-->"))
                    return std::nullopt;
                continue;
            }
            if (rest.starts_with("<![CDATA[")) {
                const auto end = text_.find("]]>", open);
                if (end == std::string_view::npos)
                    return std::nullopt;
                // The opening mark is 9 characters long. For <![CDATA[a&b]]> at offset 0 the end
                // is found at 12, so the 3 characters from 9 are taken and reading goes on at 15.
                before += text_.substr(open + 9, end - open - 9);
                position_ = end + 3;
                continue;
            }
            if (rest.starts_with("<?") || rest.starts_with("<!")) {
                if (!skipPast(open, ">"))
                    return std::nullopt;
                continue;
            }
            const auto close = text_.find('>', open);
            if (close == std::string_view::npos)
                return std::nullopt;
            position_ = close + 1;
            return tagOf(text_.substr(open + 1, close - open - 1));
        }
    }

    // For callers that don't need the text between tags. A bad reference in that text still ends
    // the scan.
    std::optional<Tag> next()
    {
        std::string ignored;
        return next(ignored);
    }

private:
    bool skipPast(std::size_t from, std::string_view end)
    {
        const auto found = text_.find(end, from);
        if (found == std::string_view::npos)
            return false;
        position_ = found + end.size();
        return true;
    }

    static Tag tagOf(std::string_view inside)
    {
        Tag tag;
        if (inside.starts_with('/')) {
            tag.closing = true;
            inside.remove_prefix(1);
        }
        // Removed before the name is cut, so <true/> is named true and not true/.
        if (inside.ends_with('/')) {
            tag.selfClosing = true;
            inside.remove_suffix(1);
        }
        // Attributes are dropped: the name ends at the first white space, or takes everything when
        // there is none.
        tag.name = std::string(inside.substr(0, inside.find_first_of(" \t\r\n")));
        return tag;
    }

    // Only a view: the text must outlive the scanner. Tags and character data are copied out of
    // it.
    std::string_view text_;
    std::size_t position_ = 0;
};

// Accepts a missing tag, so the result of next can be passed straight in. A self-closing tag
// counts as opening.
bool opens(const std::optional<Tag>& tag, std::string_view name)
{
    return tag && !tag->closing && tag->name == name;
}

bool closes(const std::optional<Tag>& tag, std::string_view name)
{
    return tag && tag->closing && tag->name == name;
}

// The text of an element whose opening tag was just read; nothing when it
// does not end where it should.
std::optional<std::string> textOf(Scanner& scanner, const Tag& opening)
{
    // No closing tag will follow, so nothing more may be read: <string/> is an empty text.
    if (opening.selfClosing)
        return std::string();
    std::string text;
    // The very next tag must be the closing one, so an element nested in the text makes it fail.
    if (!closes(scanner.next(text), opening.name))
        return std::nullopt;
    return text;
}

// Passes over a value of another kind whose opening tag was just read.
bool skipValue(Scanner& scanner, const Tag& opening)
{
    // Counts open elements without comparing names. For <array><dict></dict><true/></array> the
    // depth goes 1, 2, 1, stays 1 at the self-closing tag, and reaches 0 at the end of the array.
    int depth = opening.selfClosing ? 0 : 1;
    while (depth > 0) {
        const auto tag = scanner.next();
        if (!tag)
            return false;
        if (tag->closing)
            --depth;
        else if (!tag->selfClosing)
            ++depth;
    }
    return true;
}

} // namespace

InfoDictionary InfoDictionary::parse(std::string_view propertyList)
{
    Scanner scanner(propertyList);
    if (!opens(scanner.next(), "plist"))
        return {};
    const auto dictionary = scanner.next();
    // A self-closing dict has no entries and no closing tag for the loop below to stop at.
    if (!opens(dictionary, "dict") || dictionary->selfClosing)
        return {};

    InfoDictionary result;
    while (true) {
        const auto keyTag = scanner.next();
        // Reading stops at the end of the dictionary; what follows it is not looked at.
        if (closes(keyTag, "dict"))
            return result;
        if (!opens(keyTag, "key"))
            return {};
        const auto key = textOf(scanner, *keyTag);
        const auto value = scanner.next();
        // A closing tag here means a key without a value, such as a last key followed directly by
        // the end of the dictionary.
        if (!key || !value || value->closing)
            return {};
        if (value->name == "string") {
            auto text = textOf(scanner, *value);
            if (!text)
                return {};
            result.strings_.insert_or_assign(*key, std::move(*text));
        } else {
            if (!skipValue(scanner, *value))
                return {};
            // A later entry replaces an earlier one, whatever its kind.
            result.strings_.erase(*key);
        }
    }
}

std::optional<std::string> InfoDictionary::string(std::string_view key) const
{
    const auto found = strings_.find(key);
    if (found == strings_.end())
        return std::nullopt;
    // An entry with empty text gives an empty string, which differs from the missing result for an
    // absent key or a value of another kind.
    return found->second;
}

} // namespace platform
