// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceTexts.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace tervalin::testing {

namespace {

// Pulls quoted texts out of C++ sources and CMake scripts, each with the line it opens on, and
// judges whether a text reads as words for a person. For C++, a Scanner walks the source once: its
// main loop picks a reader by the character at the current position, and that reader leaves the
// position just past its token. A finished literal waits until the next token shows whether
// another joins it. The CMake reader is a separate loop with its own position and line count, and
// the judging function works on a bare string, whichever reader it came from.
bool isIdentifierCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Picks the byte count by the size of the code: the first byte carries the length mark and the top
// bits, the rest six bits each. 0x2318 takes three bytes: 0xE0 | 0x2, 0x80 | 0x0C and 0x80 | 0x18,
// which is E2 8C 98.
void appendUTF8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads C++ source one token at a time, as far as string literals need.
class Scanner {
public:
    explicit Scanner(std::string_view source) : s_(source) {}

    // Moves the results out at the end, so a scanner serves for one call.
    std::vector<SourceText> literals()
    {
        while (at_ < s_.size()) {
            const char c = s_[at_];
            if (startsWith("//")) {
                skipPast("\n", false);
            } else if (startsWith("/*")) {
                skipPast("*/", false);
            } else if (c == '#' && directiveIs("include")) {
                // The whole line goes, or its quoted file name would be taken for a literal. Other
                // directives are read on as ordinary tokens, so a literal inside a #define is
                // found.
                skipPast("\n", true);
            } else if (c == '"') {
                take(plainLiteral());
            } else if (c == '\'') {
                characterLiteral();
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                // Must come before the identifier test, which accepts digits too: 1'000 read as an
                // identifier would stop at the quote and open a character literal there.
                number();
            } else if (isIdentifierCharacter(c)) {
                identifierOrPrefixedLiteral();
            } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                // Leaves joinable_ as it is, so literals on neighbouring lines still join.
                advance(1);
            } else {
                // A comma or a bracket ends the run: f("one", "two") gives two texts.
                advance(1);
                joinable_ = false;
            }
        }
        // The last literal is still pending here, as take() hands one over only when the next
        // begins.
        flush();
        return std::move(found_);
    }

private:
    bool startsWith(std::string_view text) const { return s_.substr(at_).starts_with(text); }

    // After '#' and any spaces, the directive's name.
    bool directiveIs(std::string_view name) const
    {
        std::size_t next = at_ + 1;
        while (next < s_.size() && (s_[next] == ' ' || s_[next] == '\t'))
            ++next;
        return s_.substr(next).starts_with(name);
    }

    // The one place where at_ moves, which keeps line_ true to it. Stopping at the end of the
    // source lets callers step over a backslash pair or a closing quote without checking that it
    // is there.
    void advance(std::size_t count)
    {
        for (std::size_t end = std::min(at_ + count, s_.size()); at_ < end; ++at_) {
            if (s_[at_] == '\n')
                ++line_;
        }
    }

    // Past the next `end` (or to the end of the source). Comments keep
    // literals joinable, as the compiler sees them as space.
    void skipPast(std::string_view end, bool breaksJoin)
    {
        const std::size_t found = s_.find(end, at_ + 1);
        advance(found == std::string_view::npos ? s_.size() - at_ : found + end.size() - at_);
        if (breaksJoin)
            joinable_ = false;
    }

    // A pp-number: digits, letters, dots and digit separators, so that the
    // quote of 1'000 opens no character literal.
    void number()
    {
        while (at_ < s_.size() && (isIdentifierCharacter(s_[at_]) || s_[at_] == '.' || s_[at_] == '\''))
            advance(1);
        joinable_ = false;
    }

    void characterLiteral()
    {
        advance(1);
        while (at_ < s_.size() && s_[at_] != '\'')
            advance(s_[at_] == '\\' ? 2 : 1);
        advance(1);
        joinable_ = false;
    }

    // Reads the whole word before looking for a prefix, so the R that ends BAR"x" is not taken for
    // one: BAR is passed as an identifier and the next turn of the loop reads "x" as a plain
    // literal.
    void identifierOrPrefixedLiteral()
    {
        std::size_t end = at_;
        while (end < s_.size() && isIdentifierCharacter(s_[end]))
            ++end;
        const std::string_view word = s_.substr(at_, end - at_);
        const bool quoted = end < s_.size() && (s_[end] == '"' || s_[end] == '\'');
        if (quoted && (word == "u8" || word == "u" || word == "U" || word == "L")) {
            advance(word.size());
            if (s_[at_] == '"')
                take(plainLiteral());
            else
                characterLiteral();
        } else if (quoted && s_[end] == '"'
                   && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
            advance(word.size());
            take(rawLiteral());
        } else {
            advance(word.size());
            joinable_ = false;
        }
    }

    // At the opening quote.
    SourceText plainLiteral()
    {
        // The line is noted before moving on, so a literal is placed where it opens.
        SourceText literal{line_, {}};
        advance(1);
        while (at_ < s_.size() && s_[at_] != '"') {
            if (s_[at_] != '\\') {
                literal.text += s_[at_];
                advance(1);
                continue;
            }
            escape(literal.text);
        }
        advance(1);
        return literal;
    }

    // At a backslash inside a plain literal.
    void escape(std::string& text)
    {
        // A backslash that ends the source stands for itself; the step of two below then stops at
        // the end.
        const char kind = at_ + 1 < s_.size() ? s_[at_ + 1] : '\\';
        // Reads at most `most` digits and moves past the whole escape, which is why its callers
        // return: the step of two at the bottom would swallow text after it. It needs at least one
        // digit, as std::stoul throws on an empty string.
        auto hexadecimal = [&](std::size_t from, std::size_t most) {
            std::size_t end = from;
            while (end < s_.size() && end - from < most && std::isxdigit(static_cast<unsigned char>(s_[end])) != 0)
                ++end;
            const auto value = static_cast<char32_t>(std::stoul(std::string(s_.substr(from, end - from)), nullptr, 16));
            advance(end - at_);
            return value;
        };
        switch (kind) {
        case 'u':
            appendUTF8(text, hexadecimal(at_ + 2, 4));
            return;
        case 'U':
            appendUTF8(text, hexadecimal(at_ + 2, 8));
            return;
        case 'x':
            // One raw byte, not a code to encode: \xE2\x8C\x98 adds three bytes that together are
            // one character.
            text += static_cast<char>(hexadecimal(at_ + 2, 2));
            return;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        default:
            if (kind >= '0' && kind <= '7') {
                std::size_t end = at_ + 1;
                // Up to three octal digits: \101 is 65, the letter A, and a fourth digit would be
                // text.
                while (end < s_.size() && end - at_ <= 3 && s_[end] >= '0' && s_[end] <= '7')
                    ++end;
                text += static_cast<char>(std::stoi(std::string(s_.substr(at_ + 1, end - at_ - 1)), nullptr, 8));
                advance(end - at_);
                return;
            }
            text += kind;
        }
        advance(2);
    }

    // At the opening quote of R"delimiter( ... )delimiter".
    SourceText rawLiteral()
    {
        SourceText literal{line_, {}};
        const std::size_t open = s_.find('(', at_);
        if (open == std::string_view::npos)
            throw std::runtime_error("a raw string literal without its opening parenthesis");
        // With the delimiter x the closing is )x", so a )" inside the text does not end it.
        const std::string closing = ")" + std::string(s_.substr(at_ + 1, open - at_ - 1)) + "\"";
        const std::size_t close = s_.find(closing, open);
        if (close == std::string_view::npos)
            throw std::runtime_error("a raw string literal that never ends");
        literal.text = std::string(s_.substr(open + 1, close - open - 1));
        advance(close + closing.size() - at_);
        return literal;
    }

    void take(SourceText literal)
    {
        // A joined literal adds its text alone; the line stays that of the first.
        if (joinable_ && pending_) {
            pending_->text += literal.text;
        } else {
            flush();
            pending_ = std::move(literal);
        }
        joinable_ = true;
    }

    void flush()
    {
        if (pending_)
            found_.push_back(std::move(*pending_));
        // A moved-from optional still holds a value, so without the reset the next flush would add
        // an emptied text.
        pending_.reset();
    }

    // A view, so the source must outlive the scanner.
    std::string_view s_;
    std::size_t at_ = 0;
    int line_ = 1;
    // True from the end of a literal until a token other than white space or a comment.
    bool joinable_ = false;
    std::optional<SourceText> pending_;
    std::vector<SourceText> found_;
};

// "[[", "[=[", "[==[" ... at `at`: the bracket that closes it, else none.
std::optional<std::string> bracketCloseAt(std::string_view script, std::size_t at)
{
    // `at` may be the script's end, as when a # is its last character. For "[==[" two equals signs
    // are counted and the result is "]==]"; for "[x" there is none.
    if (at >= script.size() || script[at] != '[')
        return std::nullopt;
    std::size_t end = at + 1;
    while (end < script.size() && script[end] == '=')
        ++end;
    if (end >= script.size() || script[end] != '[')
        return std::nullopt;
    return "]" + std::string(end - at - 1, '=') + "]";
}

int linesIn(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

std::vector<SourceText> cmakeQuotedArgumentsOf(std::string_view script)
{
    std::vector<SourceText> found;
    int line = 1;
    std::size_t at = 0;
    // Past `end` (found from `from`) or to the end of the script.
    auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t close = script.find(end, from);
        const std::size_t next = close == std::string_view::npos ? script.size() : close + end.size();
        // Counts from the old `at`, so it must come before `at` moves.
        line += linesIn(script.substr(at, next - at));
        at = next;
    };
    while (at < script.size()) {
        const char c = script[at];
        if (c == '#') {
            // A bracket right after the # makes a comment that may span lines; otherwise it ends
            // with its line.
            const std::optional<std::string> close = bracketCloseAt(script, at + 1);
            skipTo(at + 1, close ? std::string_view(*close) : std::string_view("\n"));
        } else if (const std::optional<std::string> close = bracketCloseAt(script, at)) {
            skipTo(at + 1, *close);
        } else if (c == '"') {
            SourceText argument{line, {}};
            // Inside the quotes # and [ are plain text, since this loop looks for nothing but the
            // closing quote, line ends and backslashes.
            for (++at; at < script.size() && script[at] != '"'; ++at) {
                if (script[at] == '\n')
                    ++line;
                // A backslash that ends the script is kept as text, as no character follows it to
                // be read.
                if (script[at] != '\\' || at + 1 == script.size()) {
                    argument.text += script[at];
                    continue;
                }
                const char escaped = script[++at];
                // Adds nothing to the text, which joins the two lines, but the line still counts
                // for the arguments after it.
                if (escaped == '\n')
                    ++line;
                else if (escaped == 'n')
                    argument.text += '\n';
                else if (escaped == 't')
                    argument.text += '\t';
                else
                    argument.text += escaped;
            }
            ++at;
            found.push_back(std::move(argument));
        } else {
            line += c == '\n' ? 1 : 0;
            ++at;
        }
    }
    return found;
}

// The texts returned are strings of their own and may outlive `source`.
std::vector<SourceText> stringLiteralsOf(std::string_view source) { return Scanner(source).literals(); }

bool readsAsText(std::string_view literal)
{
    bool letter = false;
    bool space = false;
    for (const char c : literal) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
        letter = letter || std::isalpha(static_cast<unsigned char>(c)) != 0;
        space = space || std::isspace(static_cast<unsigned char>(c)) != 0;
    }
    if (letter && space)
        return true;
    // The size test also keeps front() off an empty literal.
    if (literal.size() < 2 || std::isupper(static_cast<unsigned char>(literal.front())) == 0)
        return false;
    for (const char c : literal.substr(1)) {
        // "Finder" passes, while "LaunchAgents" fails at its second capital and "Info.plist" at
        // the dot.
        if (std::islower(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return true;
}

} // namespace tervalin::testing
