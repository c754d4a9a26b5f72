// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonParser.h"

#include "Platform/Foundation/Text/HexDigit.h"
#include "Platform/Json/JsonByteRuns.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::json {

namespace {

// Receives nlohmann's SAX events and builds our tree in the same pass, so a
// document is never held twice.
class TreeBuilder {
public:
    using Sax = nlohmann::json;
    // nlohmann's id for a number too large for a double, reported once the
    // whole number has been read.
    static constexpr int numberOverflowId = 406;

    bool null() { return place(Value()); }
    bool boolean(bool value) { return place(Value(value)); }
    bool number_integer(Sax::number_integer_t value) { return place(Value(std::int64_t{value})); }
    // The Value constructor keeps values up to INT64_MAX in the signed kind.
    bool number_unsigned(Sax::number_unsigned_t value) { return place(Value(std::uint64_t{value})); }
    bool number_float(Sax::number_float_t value, const Sax::string_t&) { return place(Value(value)); }
    bool string(Sax::string_t& value) { return place(Value(std::move(value))); }
    bool binary(Sax::binary_t&) { return false; } // never produced by the JSON reader

    bool start_object(std::size_t) { return open(Value(Object())); }
    bool key(Sax::string_t& key)
    {
        key_ = std::move(key);
        return true;
    }
    bool end_object()
    {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Value(Array())); }
    bool end_array()
    {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error)
    {
        errorPosition_ = position;
        errorMessage_ = error.what();
        numberOverflow_ = error.id == numberOverflowId;
        lastToken_ = lastToken;
        return false;
    }

    Value takeRoot() { return std::move(root_); }
    bool tooDeep() const { return tooDeep_; }
    std::size_t errorPosition() const { return errorPosition_; }
    const std::string& errorMessage() const { return errorMessage_; }
    const std::string& lastToken() const { return lastToken_; }
    bool numberOverflow() const { return numberOverflow_; }

private:
    // Puts a finished value where the parser is: the root, the next array
    // element, or the member named by the last key (replacing an earlier
    // duplicate, so the last one wins).
    Value& insert(Value value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        Value& container = *open_.back();
        if (container.isArray()) {
            Array& array = container.asArray();
            array.push_back(std::move(value));
            return array.back();
        }
        return container.asObject().insert_or_assign(std::move(key_), std::move(value)).first->second;
    }

    bool place(Value value)
    {
        insert(std::move(value));
        return true;
    }

    bool open(Value container)
    {
        if (open_.size() >= maximumParseDepth) {
            tooDeep_ = true;
            return false;
        }
        // Pointers stay valid: while a container is open nothing is added to
        // its ancestors, and map nodes never move.
        open_.push_back(&insert(std::move(container)));
        return true;
    }

    Value root_;
    std::vector<Value*> open_;
    std::string key_;
    bool tooDeep_ = false;
    std::size_t errorPosition_ = 0;
    std::string errorMessage_;
    std::string lastToken_;
    bool numberOverflow_ = false;
};

// nlohmann's messages start with "[json.exception.<kind>.<id>] " and quote
// the token read last, raw input bytes included; neither belongs in a message
// that may reach a log. What remains usually names line and column; when it
// does not, the byte offset is put in front.
std::string readableMessage(std::string message, const std::string& lastToken, std::size_t offset)
{
    if (!message.empty() && message.front() == '[') {
        auto end = message.find("] ");
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    const std::string quotedToken = "; last read: '" + lastToken + "'";
    if (auto found = message.find(quotedToken); found != std::string::npos)
        message.erase(found, quotedToken.size());
    if (message.rfind("parse error at ", 0) != 0)
        message = "parse error at byte " + std::to_string(offset) + ": " + message;
    return message;
}

// Offset of the bracket that opens nesting level `depth`. Only called after
// the parser accepted everything up to that bracket, so the text before it is
// well-formed and strings can be skipped by their escapes alone.
std::size_t offsetOfNestingLevel(std::string_view text, std::size_t depth)
{
    std::size_t level = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level == depth)
                return i;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return text.size();
}

// nlohmann's lexer takes a string a byte at a time, which for the megabytes
// of Base64 in a stored clipboard image is nearly all the work of a parse.
// So before a large text is parsed, long string values of ASCII with only
// the simple escapes (`\"`, `\\`, `\/`, `\b`, `\f`, `\n`, `\r`, `\t` and
// `\u00xx` below 0x80) are read here, where they lie, into their own strings
// and stand in the text as "\u0001<n>"; afterwards they are put in place. A
// string value that really begins with U+0001 gets a second one in front,
// taken away again after. Keys and every other string stay for the parser,
// which so still judges anything unusual. The lifted strings were valid
// where they stood, so the text with stand-ins parses exactly when the text
// does.
constexpr std::size_t liftingDocumentSize = 64 * 1024;
constexpr std::size_t shortestLiftedString = 1024;
constexpr char standIn = '\x01';
constexpr std::string_view escapedStandIn = "\\u0001";

struct LiftedText {
    std::string text;
    // The lifted strings' content as written, escapes and all.
    std::vector<std::string_view> strings;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte that ends a run of string content that needs no second look:
// quote, backslash, control character, DEL or anything from 0x80.
bool endsOrdinaryRun(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x7f; }

std::size_t ordinaryRun(const char* data, std::size_t size)
{
    using namespace byteRuns;
    return byteRuns::ordinaryRun(
        data, size,
        [](std::uint64_t word) {
            return bytesBelow(word, 0x20) | bytesEqual(word, '"') | bytesEqual(word, '\\') | bytesEqual(word, 0x7f)
                   | bytesFromHighHalf(word);
        },
        endsOrdinaryRun);
}

// The character an escape at `escape` (its backslash) stands for, and the
// escape's length; nothing for an escape left to the parser.
std::optional<std::pair<char, std::size_t>> simpleEscape(std::string_view text, std::size_t escape)
{
    if (escape + 1 >= text.size())
        return std::nullopt;
    switch (text[escape + 1]) {
    case '"': return std::pair{'"', std::size_t{2}};
    case '\\': return std::pair{'\\', std::size_t{2}};
    case '/': return std::pair{'/', std::size_t{2}};
    case 'b': return std::pair{'\b', std::size_t{2}};
    case 'f': return std::pair{'\f', std::size_t{2}};
    case 'n': return std::pair{'\n', std::size_t{2}};
    case 'r': return std::pair{'\r', std::size_t{2}};
    case 't': return std::pair{'\t', std::size_t{2}};
    case 'u': {
        if (escape + 6 > text.size() || text[escape + 2] != '0' || text[escape + 3] != '0')
            return std::nullopt;
        const int high = hexDigitValue(text[escape + 4]);
        const int low = hexDigitValue(text[escape + 5]);
        if (high < 0 || high > 7 || low < 0)
            return std::nullopt;
        return std::pair{static_cast<char>(high * 16 + low), std::size_t{6}};
    }
    default: return std::nullopt;
    }
}

// Where the string opened at `open` closes, and whether it holds only what
// this reader takes; nothing when the text ends inside it.
struct StringExtent {
    std::size_t close;
    bool simple;
};

std::optional<StringExtent> stringExtent(std::string_view text, std::size_t open)
{
    const std::size_t size = text.size();
    std::size_t at = open + 1;
    bool simple = true;
    for (;;) {
        at += ordinaryRun(text.data() + at, size - at);
        if (at >= size)
            return std::nullopt;
        const char c = text[at];
        if (c == '"')
            return StringExtent{at, simple};
        if (c == '\\') {
            const auto escape = simpleEscape(text, at);
            simple = simple && escape.has_value();
            // An escape this reader leaves is skipped by its first two
            // bytes: the rest of any escape holds no quote or backslash.
            at += escape ? escape->second : 2;
            continue;
        }
        simple = false;
        ++at;
    }
}

// Nothing when there is nothing to lift, or the text ends inside a string
// (the parser then reports it).
std::optional<LiftedText> liftLongStrings(std::string_view text)
{
    LiftedText lifted;
    std::size_t copied = 0;
    std::size_t next = 0;
    bool changed = false;
    const std::size_t size = text.size();
    while (next < size) {
        const void* quote = std::memchr(text.data() + next, '"', size - next);
        if (quote == nullptr)
            break;
        const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
        const auto extent = stringExtent(text, open);
        if (!extent)
            return std::nullopt;
        const std::size_t close = extent->close;
        next = close + 1;
        std::size_t after = next;
        while (after < size && isJsonSpace(text[after]))
            ++after;
        if (after < size && text[after] == ':')
            continue;
        const std::string_view content = text.substr(open + 1, close - open - 1);
        if (extent->simple && content.size() >= shortestLiftedString) {
            lifted.text.append(text.substr(copied, open + 1 - copied));
            lifted.text.append(escapedStandIn);
            lifted.text.append(std::to_string(lifted.strings.size()));
            lifted.strings.push_back(content);
            copied = close;
            changed = true;
        } else if (content.starts_with(escapedStandIn)) {
            lifted.text.append(text.substr(copied, open + 1 - copied));
            lifted.text.append(escapedStandIn);
            copied = open + 1;
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    lifted.text.append(text.substr(copied));
    return lifted;
}

// Walks the tree for the stand-ins, handing each to `place` with the index
// of its string, and takes the extra U+0001 off strings that really began
// with one.
template <typename Place>
void putBack(Value& value, const Place& place)
{
    if (value.isArray()) {
        for (Value& element : value.asArray())
            putBack(element, place);
    } else if (value.isObject()) {
        for (auto& member : value.asObject())
            putBack(member.second, place);
    } else if (value.isString()) {
        const std::string& string = value.asString();
        if (string.empty() || string.front() != standIn)
            return;
        if (string.size() > 1 && string[1] == standIn) {
            value = Value(string.substr(1));
            return;
        }
        std::size_t index = 0;
        std::from_chars(string.data() + 1, string.data() + string.size(), index);
        place(value, index);
    }
}

// The tree of the text with its long strings lifted out, and those strings;
// nothing when the text is small, has none, or does not parse (it is then
// parsed again as it is, so that the error names its place in the
// original).
std::optional<std::pair<Value, LiftedText>> parseLifted(std::string_view text)
{
    if (text.size() < liftingDocumentSize)
        return std::nullopt;
    auto lifted = liftLongStrings(text);
    if (!lifted)
        return std::nullopt;
    TreeBuilder builder;
    if (!nlohmann::json::sax_parse(lifted->text.data(), lifted->text.data() + lifted->text.size(), &builder))
        return std::nullopt;
    return std::pair{builder.takeRoot(), std::move(*lifted)};
}

Value parseWhole(std::string_view text)
{
    TreeBuilder builder;
    if (nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder))
        return builder.takeRoot();
    if (builder.tooDeep()) {
        auto offset = offsetOfNestingLevel(text, maximumParseDepth + 1);
        throw ParseError("parse error at byte " + std::to_string(offset) + ": nesting deeper than "
                             + std::to_string(maximumParseDepth) + " levels",
                         offset);
    }
    // nlohmann counts the offending character as read (end of input too), so
    // the error lies one byte before its position; a number too large is
    // reported where it starts.
    std::size_t position = std::min(builder.errorPosition(), text.size() + 1);
    std::size_t offset = position > 0 ? position - 1 : 0;
    if (builder.numberOverflow())
        offset = position - std::min(position, builder.lastToken().size());
    throw ParseError(readableMessage(builder.errorMessage(), builder.lastToken(), offset), offset);
}

} // namespace

std::string unescapedString(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    std::size_t at = 0;
    while (at < raw.size()) {
        const void* backslash = std::memchr(raw.data() + at, '\\', raw.size() - at);
        const std::size_t escape =
            backslash == nullptr ? raw.size() : static_cast<std::size_t>(static_cast<const char*>(backslash) - raw.data());
        out.append(raw.data() + at, escape - at);
        if (escape == raw.size())
            break;
        const auto replacement = simpleEscape(raw, escape);
        if (!replacement)
            throw ParseError("parse error at byte " + std::to_string(escape) + ": not one of the simple escapes", escape);
        out += replacement->first;
        at = escape + replacement->second;
    }
    return out;
}

Value parse(std::string_view text)
{
    if (auto lifted = parseLifted(text)) {
        Value& root = lifted->first;
        const auto& strings = lifted->second.strings;
        putBack(root, [&strings](Value& value, std::size_t index) {
            value = Value(unescapedString(strings.at(index)));
        });
        return std::move(root);
    }
    return parseWhole(text);
}

InPlaceDocument::InPlaceDocument(std::string_view text)
{
    auto lifted = parseLifted(text);
    if (!lifted) {
        root_ = parseWhole(text);
        return;
    }
    root_ = std::move(lifted->first);
    const auto& strings = lifted->second.strings;
    putBack(root_, [&](Value& value, std::size_t index) { raw_.emplace_back(&value, strings.at(index)); });
    std::sort(raw_.begin(), raw_.end());
}

std::optional<std::string_view> InPlaceDocument::raw(const Value& value) const
{
    const auto found = std::lower_bound(raw_.begin(), raw_.end(), &value,
                                        [](const auto& entry, const Value* wanted) { return entry.first < wanted; });
    if (found == raw_.end() || found->first != &value)
        return std::nullopt;
    return found->second;
}

} // namespace platform::json
