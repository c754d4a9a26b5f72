#include "Platform/Json/JsonParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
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

} // namespace

Value parse(std::string_view text)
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

} // namespace platform::json
