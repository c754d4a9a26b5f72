// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/LegalMarkdownLines.h"

#include <array>

namespace tervalin::settings {

namespace {

// Unicode's space separators (U+0020, U+00A0, U+1680, U+2000 to U+200A,
// U+202F, U+205F, U+3000) and the horizontal tab, in UTF-8; line feeds and
// carriage returns are not among them.
constexpr std::array<std::string_view, 17> trimmedCharacters{
    "\t", " ", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F"};
// Both scans try this one after the 17 entries of the array.
constexpr std::string_view ideographicSpace = "\u3000";

// Gives the byte length of one space character at the front, or 0 if there is none. Lengths differ
// in UTF-8: 1 for a tab, 2 for U+00A0, 3 for U+2003.
std::size_t leadingSpace(std::string_view text)
{
    for (const std::string_view space : trimmedCharacters) {
        if (text.starts_with(space))
            return space.size();
    }
    return text.starts_with(ideographicSpace) ? ideographicSpace.size() : 0;
}

// Compares whole encoded sequences, since the last byte alone could equally be the tail of some
// other character.
std::size_t trailingSpace(std::string_view text)
{
    for (const std::string_view space : trimmedCharacters) {
        if (text.ends_with(space))
            return space.size();
    }
    return text.ends_with(ideographicSpace) ? ideographicSpace.size() : 0;
}

std::string_view trimmed(std::string_view line)
{
    // Each pass drops one character, and a length of 0 ends the loop. No listed sequence is empty,
    // so a line of spaces shrinks to an empty view and stops there.
    while (const std::size_t size = leadingSpace(line))
        line.remove_prefix(size);
    while (const std::size_t size = trailingSpace(line))
        line.remove_suffix(size);
    return line;
}

} // namespace

// The views point into `markdown`, which must outlive them.
std::vector<std::string_view> legalSourceLines(std::string_view markdown)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = markdown.find('\n', start);
        // What follows the last line feed is a line even when empty: "a\n" gives "a" and "", and
        // an empty document gives one empty line.
        if (feed == std::string_view::npos) {
            lines.push_back(markdown.substr(start));
            return lines;
        }
        lines.push_back(markdown.substr(start, feed - start));
        start = feed + 1;
    }
}

LegalLine classifyLegalLine(std::string_view line)
{
    using Kind = LegalLine::Kind;
    // Trimming first lets indented markers count. It also strips the space a marker needs, so a
    // line holding just "# " becomes "#" and ends as a paragraph.
    const std::string_view text = trimmed(line);
    const auto rest = [&](std::size_t dropped) { return std::string(text.substr(dropped)); };
    if (text.empty())
        return {Kind::blank, {}};
    // The whole line must match: "----" is a paragraph, and so is "---" followed by a carriage
    // return.
    if (text == "---" || text == "***")
        return {Kind::rule, {}};
    // The space belongs to the prefix, so "#Title" and "#### Title" match no heading and fall
    // through to paragraph.
    if (text.starts_with("### "))
        return {Kind::heading3, rest(4)};
    if (text.starts_with("## "))
        return {Kind::heading2, rest(3)};
    if (text.starts_with("# "))
        return {Kind::heading1, rest(2)};
    if (text.starts_with("- ") || text.starts_with("* "))
        return {Kind::bullet, rest(2)};
    return {Kind::paragraph, std::string(text)};
}

// Each row owns a copy of its text, so the result does not depend on `markdown` staying alive.
std::vector<LegalLine> legalLines(std::string_view markdown)
{
    std::vector<LegalLine> rows;
    for (const std::string_view line : legalSourceLines(markdown))
        rows.push_back(classifyLegalLine(line));
    return rows;
}

} // namespace tervalin::settings
