// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Commands/MenuVocabulary.h"

#include "TervalinWindowAgent/Inventory/ApplicationFilter.h"

#include <algorithm>
#include <cctype>

namespace tervalin::window_agent {

namespace {

// Brings menu titles into one comparable form and maps titles and bundle identifiers to commands,
// menu titles, launch arguments and key chords. Title lookups are exact matches and expect text
// that has been through normalizedMenuTitle. Browsers are recognised more loosely, by a word
// anywhere in the lowercased bundle identifier. The functions share no mutable state and can be
// called in any order.
std::string removingAll(std::string text, std::string_view part)
{
    // Searching on from the same index catches a part that moved up: the six dots in "Open......"
    // are found at index 4 twice. The part must not be empty, or it would be found there forever.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

std::string lowercased(std::optional<std::string> text)
{
    // A missing identifier becomes empty text, which contains none of the browser words, so it
    // counts as no known browser.
    std::string result = text.value_or("");
    // The unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which bytes beyond ASCII can be in a plain char.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool containsAny(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

bool isChromiumFamily(const std::optional<std::string>& bundleID)
{
    return containsAny(lowercased(bundleID), {"chrome", "chromium", "brave", "edge"});
}

bool isFirefox(const std::optional<std::string>& bundleID) { return containsAny(lowercased(bundleID), {"firefox"}); }

} // namespace

std::string menuTitleWithoutEllipsis(std::string_view title)
{
    // Spaces stay as they are, so "Find …" becomes "Find " with its trailing space.
    return removingAll(removingAll(std::string(title), "..."), "\u2026");
}

std::string normalizedMenuTitle(std::string_view title)
{
    return ApplicationFilter::folded(menuTitleWithoutEllipsis(title));
}

bool isScannedTopMenu(std::string_view normalizedTitle)
{
    return std::find(scannedTopMenus.begin(), scannedTopMenus.end(), normalizedTitle) != scannedTopMenus.end();
}

bool isOfferedMenuEntry(std::string_view normalizedTitle)
{
    return std::find(offeredMenuEntries.begin(), offeredMenuEntries.end(), normalizedTitle) !=
           offeredMenuEntries.end();
}

vantrel::core::TaskbarAppCommand appCommand(std::string_view normalizedTitle)
{
    using vantrel::core::TaskbarAppCommand;
    if (normalizedTitle == "new window" || normalizedTitle == "new finder window")
        return TaskbarAppCommand::newWindow;
    if (normalizedTitle == "new private window" || normalizedTitle == "new incognito window")
        return TaskbarAppCommand::newPrivateWindow;
    if (normalizedTitle == "show all" || normalizedTitle == "bring all to front")
        return TaskbarAppCommand::showAllWindows;
    // Also the answer for unknown or empty titles, so it does not show that an entry is offered;
    // isOfferedMenuEntry decides that.
    return TaskbarAppCommand::menuItem;
}

std::vector<std::string> newWindowMenuTitles() { return {"New Window"}; }

std::vector<std::string> privateWindowMenuTitles(const std::optional<std::string>& bundleID)
{
    // Both lists hold the same two titles, so an application wrongly classed here can still be
    // matched under its other name.
    if (isChromiumFamily(bundleID))
        return {"New Incognito Window", "New Private Window"};
    return {"New Private Window", "New Incognito Window"};
}

std::vector<std::string> privateWindowLaunchArguments(const std::optional<std::string>& bundleID)
{
    if (isFirefox(bundleID))
        return {"-private-window"};
    if (isChromiumFamily(bundleID))
        return {"--incognito"};
    // Empty tells the caller that no private launch is known for this application.
    return {};
}

KeyChord privateWindowChord(const std::optional<std::string>& bundleID)
{
    // A missing or unknown identifier gets Shift-N; Control is added when the chord is posted.
    return {isFirefox(bundleID) ? keyCodeP : keyCodeN, true};
}

} // namespace tervalin::window_agent
