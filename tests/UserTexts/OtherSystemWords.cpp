// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherSystemWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tervalin::testing {

namespace {

struct DeniedWord {
    std::string_view word;
    bool anyCase;
};

constexpr std::array<DeniedWord, 13> deniedWords{{
    {"Finder", false},
    {"Dock icon", false},
    {"LaunchAgent", false},
    {"plist", true},
    {"bundle", true},
    {"System Settings", false},
    {"macOS", false},
    {"\u2318", false},
    {"Option key", false},
    {"Command key", false},
    {"x-apple", true},
    {"Input Monitoring", true},
    {"event tap", true},
}};

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "Mac" standing alone, not inside "Machine" or "iMac".
bool namesMac(std::string_view text)
{
    for (std::size_t at = text.find("Mac"); at != std::string_view::npos; at = text.find("Mac", at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const bool endsWord = at + 3 == text.size() || !isWordCharacter(text[at + 3]);
        if (startsWord && endsWord)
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
    const std::string lower = lowered(text);
    for (const DeniedWord& denied : deniedWords) {
        const bool present = denied.anyCase ? lower.find(lowered(denied.word)) != std::string::npos
                                            : text.find(denied.word) != std::string_view::npos;
        if (present)
            found.push_back(denied.word);
    }
    if (namesMac(text))
        found.push_back("Mac");
    if (namesAppBundle(text))
        found.push_back(".app");
    return found;
}

} // namespace tervalin::testing
