// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/LegalMarkup.h"

#include "Tervalin/Settings/LegalMarkdownLines.h"

#include <md4c.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace tervalin::settings {

namespace {

// Turns a legal document into rich text, one source line at a time. legalDocumentRichText() wraps
// each row of legalLines() in a styled block and sends its text through inlineRichText(), which
// runs md4c on that line for inline markup alone. A marker that would open a block is backslashed
// beforehand. The md4c callbacks then append tags and escaped text to one InlineRenderer, handed
// to them as userdata.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char character : text) {
        switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // A NUL becomes U+FFFD in UTF-8, the same bytes text() writes when md4c reports a null
        // character.
        case '\0':
            out += "\xEF\xBF\xBD";
            break;
        default:
            out += character;
        }
    }
}

std::string escaped(std::string_view text)
{
    std::string out;
    appendEscaped(out, text);
    return out;
}

// An `at` of npos counts as the end, so a search that ran off the text can be passed in directly.
bool isBlankOrEnd(std::string_view text, std::size_t at)
{
    return at >= text.size() || text[at] == ' ' || text[at] == '\t';
}

// Where a backslash keeps the line from opening a block, if it would.
std::optional<std::size_t> blockMarkerAt(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const char first = text.front();
    // A quote sign needs no space after it, but a run of '#' does: "#5" stays unmarked, while "#
    // a" and a bare "##" get a backslash.
    if (first == '>' || (first == '#' && isBlankOrEnd(text, text.find_first_not_of('#'))))
        return 0;
    // Without the blank after the mark, "*word*" would lose its emphasis to the backslash.
    if ((first == '-' || first == '+' || first == '*') && isBlankOrEnd(text, 1))
        return 0;
    // A thematic break: three or more of one of - * _ and nothing but spaces.
    if (first == '-' || first == '*' || first == '_') {
        // Spaces may stand between the marks: "_ _ _" is a break, "__" has too few marks, and
        // "___a" has something else in it.
        const bool onlyMarks = text.find_first_not_of(std::string{first, ' ', '\t'}) == std::string_view::npos;
        if (onlyMarks && std::count(text.begin(), text.end(), first) >= 3)
            return 0;
    }
    // Three such marks would open a fenced code block and take the rest of the line as its info
    // string.
    if ((first == '`' || first == '~') && text.starts_with(std::string(3, first)))
        return 0;
    // A link reference definition such as "[a]: b" produces no output when parsed, so the row
    // would come out empty.
    if (first == '[' && text.find("]:") != std::string_view::npos)
        return 0;
    // A numbered item: up to nine digits, "." or ")", then a space or the end.
    const std::size_t digits = text.find_first_not_of("0123456789");
    // The backslash goes before the dot or bracket, because Markdown keeps a backslash before a
    // digit as text. "12. Terms" gives 2 and becomes "12\. Terms"; "3.5" gives none. A line of
    // digits alone makes `digits` npos, which fails the limit of nine.
    if (digits > 0 && digits <= 9 && digits < text.size() && (text[digits] == '.' || text[digits] == ')')
        && isBlankOrEnd(text, digits + 1))
        return digits;
    return std::nullopt;
}

// State of one md_parse() call; the callbacks are plain functions and reach it through userdata.
struct InlineRenderer {
    std::string out;
    // The label of a link that may not be opened shows without an anchor.
    std::vector<bool> openedAnchors;
};

// Paragraph tags are left to legalDocumentRichText(), so blocks add nothing here. Returning 0
// tells md4c to continue; any other value would abort the parse.
int enterBlock(MD_BLOCKTYPE, void*, void*) { return 0; }
int leaveBlock(MD_BLOCKTYPE, void*, void*) { return 0; }

int enterSpan(MD_SPANTYPE type, void* detail, void* userdata)
{
    auto& renderer = *static_cast<InlineRenderer*>(userdata);
    switch (type) {
    case MD_SPAN_EM:
        renderer.out += "<i>";
        break;
    case MD_SPAN_STRONG:
        renderer.out += "<b>";
        break;
    case MD_SPAN_CODE:
        renderer.out += "<code>";
        break;
    case MD_SPAN_DEL:
        renderer.out += "<s>";
        break;
    case MD_SPAN_A: {
        const auto& link = *static_cast<const MD_SPAN_A_DETAIL*>(detail);
        // md4c gives the target as a pointer and a length, not as a terminated string.
        const std::string_view href(link.href.text, link.href.size);
        const bool opens = isOpenableLink(href);
        if (opens)
            renderer.out += "<a href=\"" + escaped(href) + "\">";
        // Refused links are pushed too, so that each closing span pops the entry of its own
        // opening one.
        renderer.openedAnchors.push_back(opens);
        break;
    }
    // Other spans, such as images, get no tag, but the text inside them still arrives through
    // text().
    default:
        break;
    }
    return 0;
}

int leaveSpan(MD_SPANTYPE type, void*, void* userdata)
{
    auto& renderer = *static_cast<InlineRenderer*>(userdata);
    switch (type) {
    case MD_SPAN_EM:
        renderer.out += "</i>";
        break;
    case MD_SPAN_STRONG:
        renderer.out += "</b>";
        break;
    case MD_SPAN_CODE:
        renderer.out += "</code>";
        break;
    case MD_SPAN_DEL:
        renderer.out += "</s>";
        break;
    case MD_SPAN_A:
        if (!renderer.openedAnchors.empty()) {
            // Closes an anchor only if enterSpan() opened one; otherwise the output would hold a
            // stray end tag.
            if (renderer.openedAnchors.back())
                renderer.out += "</a>";
            renderer.openedAnchors.pop_back();
        }
        break;
    default:
        break;
    }
    return 0;
}

int text(MD_TEXTTYPE type, const MD_CHAR* characters, MD_SIZE size, void* userdata)
{
    auto& renderer = *static_cast<InlineRenderer*>(userdata);
    const std::string_view piece(characters, size);
    switch (type) {
    case MD_TEXT_NULLCHAR:
        renderer.out += "\xEF\xBF\xBD";
        break;
    case MD_TEXT_BR:
    // A break becomes a space, so that a row stays one line of text.
    case MD_TEXT_SOFTBR:
        renderer.out += ' ';
        break;
    case MD_TEXT_ENTITY:
        // md4c hands over only well-formed entities; rich text knows them.
        renderer.out += piece;
        break;
    // Ordinary text and code content both end here and are escaped.
    default:
        appendEscaped(renderer.out, piece);
    }
    return 0;
}

} // namespace

bool isOpenableLink(std::string_view url)
{
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

std::string inlineRichText(std::string_view line)
{
    // Leading spaces would make an indented code block; they are kept as
    // text in front of the parsed rest.
    const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
    // For a line of spaces alone, the search gives npos, which min() turns into the line's length;
    // the source is then empty and the output is just those spaces.
    std::string source(line.substr(start));
    if (const auto marker = blockMarkerAt(source))
        source.insert(*marker, 1, '\\');

    InlineRenderer renderer;
    renderer.out.assign(start, ' ');
    // Zeroing the struct leaves the callbacks not set below null.
    MD_PARSER parser{};
    parser.abi_version = 0;
    // With HTML blocks and spans switched off, a tag written in the document arrives as text and
    // is escaped instead of passing through.
    parser.flags = MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTMLBLOCKS | MD_FLAG_NOHTMLSPANS | MD_FLAG_NOINDENTEDCODEBLOCKS;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = text;
    // A nonzero result may leave half-written tags in `renderer.out`, so that output is dropped
    // and the original line, without the added backslash, is used.
    if (md_parse(source.data(), static_cast<MD_SIZE>(source.size()), &parser, &renderer) != 0)
        return escaped(line);
    return renderer.out;
}

std::string legalDocumentRichText(std::string_view markdown, std::string_view secondaryColor)
{
    using Kind = LegalLine::Kind;
    // pre-wrap keeps runs of spaces, which rich text would otherwise collapse into one.
    std::string html = "<html><body style=\"white-space: pre-wrap\">";
    for (const LegalLine& row : legalLines(markdown)) {
        switch (row.kind) {
        case Kind::blank:
            html += "<p style=\"margin-top:0; margin-bottom:9px; font-size:1px\"> </p>";
            break;
        case Kind::rule:
            html += "<hr style=\"margin-top:3px; margin-bottom:12px\"/>";
            break;
        case Kind::heading3:
            html += "<p style=\"margin-top:3px; margin-bottom:9px; font-size:13px; font-weight:600\">"
                  + inlineRichText(row.text) + "</p>";
            break;
        case Kind::heading2:
            html += "<p style=\"margin-top:5px; margin-bottom:9px; font-size:15px; font-weight:700\">"
                  + inlineRichText(row.text) + "</p>";
            break;
        case Kind::heading1:
            html += "<p style=\"margin-top:0; margin-bottom:9px; font-size:19px; font-weight:700\">"
                  + inlineRichText(row.text) + "</p>";
            break;
        case Kind::bullet:
            // The first line starts 14 px left of the 20 px margin, at 6 px, so the bullet hangs
            // and wrapped lines align at 20 px.
            html += "<p style=\"margin-top:0; margin-bottom:9px; margin-left:20px; text-indent:-14px; "
                    "font-size:12.5px\"><span style=\"color:"
                  + escaped(secondaryColor) + "\">\u2022</span>  " + inlineRichText(row.text) + "</p>";
            break;
        case Kind::paragraph:
            html += "<p style=\"margin-top:0; margin-bottom:9px; font-size:12.5px\">" + inlineRichText(row.text)
                  + "</p>";
            break;
        }
    }
    return html + "</body></html>";
}

} // namespace tervalin::settings
