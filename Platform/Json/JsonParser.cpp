#include "Platform/Json/JsonParser.h"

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
// So before a large text is parsed, long string values of plain ASCII (no
// escape, quote or control character) are lifted out and stand in the text
// as "\u0001<n>"; afterwards they are put back. A string value that really
// begins with U+0001 gets a second one in front, taken away again after.
// Keys stay as they are. The lifted strings were valid where they stood, so
// the text with stand-ins parses exactly when the text does.
constexpr std::size_t liftingDocumentSize = 64 * 1024;
constexpr std::size_t shortestLiftedString = 1024;
constexpr char standIn = '\x01';
constexpr std::string_view escapedStandIn = "\\u0001";

struct LiftedText {
    std::string text;
    std::vector<std::string_view> strings;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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
        std::size_t close = open + 1;
        bool plain = true;
        while (close < size) {
            const auto c = static_cast<unsigned char>(text[close]);
            if (c == '"')
                break;
            if (c == '\\') {
                plain = false;
                close += 2;
                continue;
            }
            plain = plain && c >= 0x20 && c < 0x7f;
            ++close;
        }
        if (close >= size)
            return std::nullopt;
        next = close + 1;
        std::size_t after = next;
        while (after < size && isJsonSpace(text[after]))
            ++after;
        if (after < size && text[after] == ':')
            continue;
        const std::string_view content = text.substr(open + 1, close - open - 1);
        if (plain && content.size() >= shortestLiftedString) {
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

void putBack(Value& value, const std::vector<std::string_view>& strings)
{
    if (value.isArray()) {
        for (Value& element : value.asArray())
            putBack(element, strings);
    } else if (value.isObject()) {
        for (auto& member : value.asObject())
            putBack(member.second, strings);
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
        value = Value(std::string(strings.at(index)));
    }
}

std::optional<Value> parseLifted(std::string_view text)
{
    if (text.size() < liftingDocumentSize)
        return std::nullopt;
    auto lifted = liftLongStrings(text);
    if (!lifted)
        return std::nullopt;
    TreeBuilder builder;
    if (!nlohmann::json::sax_parse(lifted->text.data(), lifted->text.data() + lifted->text.size(), &builder))
        return std::nullopt;
    Value root = builder.takeRoot();
    putBack(root, lifted->strings);
    return root;
}

} // namespace

Value parse(std::string_view text)
{
    // A text that fails is read again as it is, so that the error names its
    // place in the original.
    if (auto value = parseLifted(text))
        return std::move(*value);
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

} // namespace platform::json
