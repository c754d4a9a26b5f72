// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FileURL.h"

#include "Platform/Foundation/Text/HexDigit.h"

#include <algorithm>
#include <cctype>

namespace vantrel::core {

namespace {

// Translates between paths and "file" URL text, one byte at a time. On the way in, urlScheme
// isolates the scheme, then the query, fragment and host are split off, and only then are escapes
// decoded. That order matters: a "%3F" or "%23" inside a file name must not be taken for a
// delimiter. Failures travel as empty optionals until decodeFileURL turns them into a reader
// error.
bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// RFC 3986 pchar without "%", plus "/".
bool keepsInPath(char c)
{
    if (isAsciiAlpha(c) || isAsciiDigit(c))
        return true;
    return std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            result.push_back(text[index]);
            continue;
        }
        // Both digits must lie inside the text: "a%2" has size 3, and 1 + 2 reaches it, so it is
        // refused.
        if (index + 2 >= text.size())
            return std::nullopt;
        const int high = platform::hexDigitValue(text[index + 1]);
        const int low = platform::hexDigitValue(text[index + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        result.push_back(static_cast<char>(high * 16 + low));
        index += 2;
    }
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string fileURLString(const std::filesystem::path& path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result = "file://";
    for (char c : path.native()) {
        if (keepsInPath(c)) {
            result.push_back(c);
        } else {
            // Unsigned, so that bytes above 127 give a valid index: 0xC3 becomes 12 and 3, written
            // "%C3".
            const auto byte = static_cast<unsigned char>(c);
            result.push_back('%');
            result.push_back(digits[byte >> 4]);
            result.push_back(digits[byte & 0x0F]);
        }
    }
    return result;
}

std::optional<std::string_view> urlScheme(std::string_view text)
{
    if (text.empty() || !isAsciiAlpha(text.front()))
        return std::nullopt;
    for (std::size_t index = 1; index < text.size(); ++index) {
        const char c = text[index];
        if (c == ':')
            return text.substr(0, index);
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> pathFromFileURL(std::string_view text)
{
    const auto scheme = urlScheme(text);
    if (!scheme || !equalsIgnoringCase(*scheme, "file"))
        return std::nullopt;
    std::string_view rest = text.substr(scheme->size() + 1);
    // Without a "?" or "#" the search gives npos, and substr keeps everything.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsIgnoringCase(host, "localhost"))
            return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    const auto decoded = percentDecoded(rest);
    if (!decoded)
        return std::nullopt;
    std::filesystem::path path = std::filesystem::path(*decoded).lexically_normal();
    // Normalising "/home/ann/" keeps the final slash as an empty file name, and parent_path then
    // drops it. The root has no file name either and stays as it is.
    if (!path.has_filename() && path != path.root_path())
        path = path.parent_path();
    return path;
}

std::filesystem::path decodeFileURL(const platform::json::Reader& reader)
{
    const std::string text = reader.string();
    if (auto path = pathFromFileURL(text))
        return *path;
    // No return follows, so this relies on fail not coming back.
    reader.fail("not a local file URL: \"" + text + "\"");
}

} // namespace vantrel::core
