// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherSystemWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tervalin::testing {

namespace {

enum class Match {
    // Anywhere, as written.
    asWritten,
    // Anywhere, in any case.
    anyCase,
    // As written and as a word of its own: "Mac" but not "Machine" or
    // "iMac", "Finder" but not the extension's "VantrelFinderSyncExtension".
    asWord,
};

struct DeniedWord {
    std::string_view word;
    Match match;
    // A name of Linux's own that holds the word, where it is no fault.
    std::string_view linuxName = {};
};

constexpr std::array<DeniedWord, 18> deniedWords{{
    {"Finder", Match::asWord},
    // The other system's dock as a name; a Linux desktop's dock is "the
    // dock", and GNOME's extension is called Dash to Dock.
    {"Dock", Match::asWord, "Dash to Dock"},
    {"LaunchAgent", Match::asWritten},
    {"plist", Match::anyCase},
    {"bundle", Match::anyCase},
    {"System Settings", Match::asWritten},
    {"macOS", Match::asWritten},
    {"Mac", Match::asWord},
    {"\u2318", Match::asWritten},
    // Its modifier keys; on a PC keyboard they are Alt and Super.
    {"Option", Match::asWord},
    {"Command", Match::asWord},
    {"menu bar", Match::anyCase},
    {"Input Monitoring", Match::anyCase},
    {"event tap", Match::anyCase},
    {"x-apple", Match::anyCase},
    {"Spotlight", Match::asWord},
    {"Launchpad", Match::asWord},
    {"Mission Control", Match::asWritten},
}};

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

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

bool holdsAt(std::string_view text, std::size_t at, std::string_view name)
{
    const std::size_t width = name.size();
    for (std::size_t start = at + 1 > width ? at + 1 - width : 0; start <= at; ++start) {
        if (text.substr(start).starts_with(name))
            return true;
    }
    return false;
}

bool present(std::string_view text, std::string_view lower, const DeniedWord& denied)
{
    if (denied.match == Match::anyCase)
        return lower.find(lowered(denied.word)) != std::string_view::npos;
    if (denied.match == Match::asWritten)
        return text.find(denied.word) != std::string_view::npos;
    const std::size_t size = denied.word.size();
    for (std::size_t at = text.find(denied.word); at != std::string_view::npos; at = text.find(denied.word, at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const bool endsWord = at + size == text.size() || !isWordCharacter(text[at + size]);
        if (startsWord && endsWord && (denied.linuxName.empty() || !holdsAt(text, at, denied.linuxName)))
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
    const std::string lower = lowered(spaced);
    for (const DeniedWord& denied : deniedWords) {
        if (present(spaced, lower, denied))
            found.push_back(denied.word);
    }
    if (namesAppBundle(spaced))
        found.push_back(".app");
    return found;
}

} // namespace tervalin::testing
