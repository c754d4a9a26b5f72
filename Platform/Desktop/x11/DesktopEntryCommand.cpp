// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/DesktopEntryCommand.h"

#include <string_view>

namespace platform {

namespace {

// Turns an Exec value into an argument vector in two passes. The first splits it into words,
// resolving quotes and escapes and marking which percent signs stood unquoted; the second expands
// field codes at those marks only. Because expansion comes after splitting, a name with spaces
// stays inside one argument. Either pass gives up on the whole command rather than returning part
// of it.
constexpr std::string_view droppedCodes = "fFuUdDnNvm";

// One argument as written: its text with quotes and escapes resolved, and
// where its unquoted percent signs stand (only those are field codes).
struct Written {
    std::string text;
    std::vector<bool> codeAt;
};

std::optional<std::vector<Written>> split(std::string_view exec)
{
    std::vector<Written> words;
    std::optional<Written> word;
    bool quoted = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (word)
                words.push_back(std::move(*word));
            word.reset();
            continue;
        }
        // Created before the quote is looked at, so a bare "" still makes a word, an empty one,
        // and becomes an empty argument.
        if (!word)
            word.emplace();
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        char literal = c;
        // Inside quotes \$ gives $, while \n keeps both characters; outside quotes a backslash is
        // an ordinary character.
        if (quoted && c == '\\' && at + 1 < exec.size()) {
            const char next = exec[at + 1];
            if (next == '"' || next == '`' || next == '$' || next == '\\') {
                literal = next;
                ++at;
            }
        }
        word->text.push_back(literal);
        // Grows in step with text, one flag per character, so both share the same index in the
        // second pass.
        word->codeAt.push_back(!quoted && c == '%');
    }
    if (quoted)
        return std::nullopt;
    if (word)
        words.push_back(std::move(*word));
    return words;
}

} // namespace

std::optional<std::vector<std::string>> desktopEntryCommand(std::string_view exec, const DesktopEntryFields& fields)
{
    const auto words = split(exec);
    if (!words || words->empty())
        return std::nullopt;
    std::vector<std::string> arguments;
    for (const auto& word : *words) {
        std::string text;
        bool hadDroppedCode = false;
        for (std::size_t at = 0; at < word.text.size(); ++at) {
            if (!word.codeAt[at]) {
                text.push_back(word.text[at]);
                continue;
            }
            if (at + 1 >= word.text.size())
                return std::nullopt;
            const char code = word.text[++at];
            if (code == '%') {
                text.push_back('%');
            } else if (code == 'c') {
                text += fields.name;
            } else if (code == 'k') {
                text += fields.location.string();
            } else if (code == 'i') {
                // Stands alone: two arguments, or none.
                if (word.text.size() != 2)
                    return std::nullopt;
                if (fields.icon) {
                    arguments.emplace_back("--icon");
                    arguments.push_back(*fields.icon);
                }
                hadDroppedCode = true;
            } else if (droppedCodes.find(code) != std::string_view::npos) {
                hadDroppedCode = true;
            } else {
                return std::nullopt;
            }
        }
        // A lone %f disappears, --file=%f leaves --file=, and a quoted empty argument stays
        // because no code was dropped from it. After a lone %i the text is empty too, so nothing
        // follows the arguments already added.
        if (!text.empty() || !hadDroppedCode)
            arguments.push_back(std::move(text));
    }
    // The first argument is the program to run, so a command such as %f alone, or one starting
    // with "", names nothing.
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;
    return arguments;
}

} // namespace platform
