// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherSystemWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace tervalin::testing {

namespace {

// How the letters of a name must stand to be the name.
enum class Letters {
    // As written: "Mac", but not "MAC" (a network card's address).
    asWritten,
    // A capital first, as a name is written, the rest in any case: "Finder",
    // "FINDER" and "LaunchPad", but not "finder" or "a spotlight", which are
    // plain English.
    capitalised,
    // In any case: "Menu Bar", "MENU BAR" and "menu bar".
    anyCase,
};

struct DeniedWord {
    // The name as the other system writes it. Its words, split at spaces
    // and where a small letter meets a capital ("macOS" is "mac" and "OS"),
    // are also found joined ("menubar", "MacOS") or hyphenated ("menu-bar",
    // "Launch-Agent"); a capitalised name's later words are capitals unless
    // joined on.
    std::string_view word;
    Letters letters;
    // Found inside longer words too ("bundled", "Info.plist"); any other
    // name only as a word of its own.
    bool insideWords = false;
    // Whether "s" or "es" after it still names it ("Macs", "menu bars"); not
    // for the modifier keys, whose plurals are plain English ("the Options
    // menu", "Commands").
    bool plural = true;
    // A name of Linux's own that holds the word, where it is no fault.
    std::string_view linuxName = {};
};

constexpr std::array<DeniedWord, 18> deniedWords{{
    {"Finder", Letters::capitalised},
    // The other system's dock as a name; a Linux desktop's dock is "the
    // dock", and GNOME's extension is called Dash to Dock.
    {"Dock", Letters::capitalised, false, true, "Dash to Dock"},
    {"LaunchAgent", Letters::capitalised},
    {"plist", Letters::anyCase, true},
    {"bundle", Letters::anyCase, true},
    {"System Settings", Letters::capitalised},
    {"macOS", Letters::anyCase},
    {"Mac", Letters::asWritten},
    {"\u2318", Letters::asWritten, true},
    // Its modifier keys; on a PC keyboard they are Alt and Super.
    {"Option", Letters::capitalised, false, false},
    {"Command", Letters::capitalised, false, false},
    {"menu bar", Letters::anyCase},
    {"Input Monitoring", Letters::anyCase},
    {"event tap", Letters::anyCase},
    {"x-apple", Letters::anyCase, true},
    {"Spotlight", Letters::capitalised},
    {"Launchpad", Letters::capitalised},
    {"Mission Control", Letters::capitalised},
}};

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Every run of white space as one space, so that a phrase broken over two
// lines of a document or a literal is still the phrase.
std::string spacedOnce(std::string_view text)
{
    std::string spaced;
    spaced.reserve(text.size());
    for (const char c : text) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space)
            spaced += c;
        else if (spaced.empty() || spaced.back() != ' ')
            spaced += ' ';
    }
    return spaced;
}

std::vector<std::string_view> wordsOf(std::string_view name)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 1; at <= name.size(); ++at) {
        const bool space = at < name.size() && name[at] == ' ';
        const bool capitalStarts = at < name.size() && isUpper(name[at]) && isLower(name[at - 1]);
        if (at == name.size() || space || capitalStarts) {
            words.push_back(name.substr(start, at - start));
            start = space ? at + 1 : at;
        }
    }
    return words;
}

bool sameLetter(char shown, char named, Letters letters)
{
    return letters == Letters::asWritten ? shown == named : lower(shown) == lower(named);
}

// Where a form of `denied` that starts at `at` ends, before any plural.
std::optional<std::size_t> formEnd(std::string_view text, std::size_t at, const DeniedWord& denied)
{
    std::size_t next = at;
    bool first = true;
    for (const std::string_view word : wordsOf(denied.word)) {
        bool separate = first;
        if (!first && next < text.size() && (text[next] == ' ' || text[next] == '-')) {
            separate = true;
            ++next;
        }
        if (next + word.size() > text.size())
            return std::nullopt;
        if (denied.letters == Letters::capitalised && separate && !isUpper(text[next]))
            return std::nullopt;
        for (std::size_t index = 0; index < word.size(); ++index) {
            if (!sameLetter(text[next + index], word[index], denied.letters))
                return std::nullopt;
        }
        next += word.size();
        first = false;
    }
    return next;
}

bool endsWord(std::string_view text, std::size_t at) { return at == text.size() || !isWordCharacter(text[at]); }

bool holdsAt(std::string_view text, std::size_t at, std::string_view name)
{
    const std::size_t width = name.size();
    for (std::size_t start = at + 1 > width ? at + 1 - width : 0; start <= at; ++start) {
        if (text.substr(start).starts_with(name))
            return true;
    }
    return false;
}

bool namedAt(std::string_view text, std::size_t at, const DeniedWord& denied)
{
    const std::optional<std::size_t> end = formEnd(text, at, denied);
    if (!end)
        return false;
    if (!denied.linuxName.empty() && holdsAt(text, at, denied.linuxName))
        return false;
    if (denied.insideWords)
        return true;
    if (at > 0 && isWordCharacter(text[at - 1]))
        return false;
    if (endsWord(text, *end))
        return true;
    if (!denied.plural)
        return false;
    auto pluralAt = [&](std::string_view suffix) {
        return text.substr(*end).size() >= suffix.size()
            && std::equal(suffix.begin(), suffix.end(), text.begin() + static_cast<std::ptrdiff_t>(*end),
                          [](char a, char b) { return lower(a) == b; })
            && endsWord(text, *end + suffix.size());
    };
    return pluralAt("s") || pluralAt("es");
}

bool present(std::string_view text, const DeniedWord& denied)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (namedAt(text, at, denied))
            return true;
    }
    return false;
}

// ".app" closing a name ("Helper.app", "Helper.app/", "Helper.app."), not
// one more part of a dotted id ("tervalin.app.sounds").
bool namesAppBundle(std::string_view text)
{
    auto continuesName = [text](std::size_t after) {
        if (after == text.size())
            return false;
        if (text[after] == '.')
            return after + 1 < text.size() && isWordCharacter(text[after + 1]);
        return isWordCharacter(text[after]);
    };
    for (std::size_t at = text.find(".app"); at != std::string_view::npos; at = text.find(".app", at + 1)) {
        if (at > 0 && isWordCharacter(text[at - 1]) && !continuesName(at + 4))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string_view> otherSystemWordsIn(std::string_view text)
{
    std::vector<std::string_view> found;
    const std::string spaced = spacedOnce(text);
    for (const DeniedWord& denied : deniedWords) {
        if (present(spaced, denied))
            found.push_back(denied.word);
    }
    if (namesAppBundle(spaced))
        found.push_back(".app");
    return found;
}

} // namespace tervalin::testing
