// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/DashboardCards.h"

#include <algorithm>
#include <array>

namespace tervalin::onboarding {

namespace {

using app::SettingsSection;
using vantrel::design::VantrelStatus;

// Turns one set of dashboard facts into the texts and statuses of the dashboard's cards and hero,
// keeping no state between calls. The card list is built afresh each time: most cards go through a
// shared on/off builder, the pointer card first composes its message from the settings for mice
// and trackpads, and Alt-Tab is built by hand because it needs a status beyond on and off. The
// hero text asks for that same list and counts its active entries when it has to name a number.
FeatureCard switchedCard(bool on, std::string title, std::string symbol, std::string message,
                         SettingsSection section)
{
    return {std::move(title), std::move(symbol), on ? VantrelStatus::active : VantrelStatus::off, on ? "On" : "Off",
            std::move(message), "Configure", section, false};
}

// "off", "on", or both words split by class.
std::string naturalScrolling(const vantrel::core::PointerDefaults& defaults)
{
    using vantrel::core::ScrollDirection;
    // Only the value mac counts as natural scrolling; any other direction reads as off. The two
    // flags are compared first, so the split wording below appears only when the classes differ.
    const bool mice = defaults.mouse.scrollDirection == ScrollDirection::mac;
    const bool pads = defaults.trackpad.scrollDirection == ScrollDirection::mac;
    if (mice == pads)
        return mice ? "Natural scrolling on" : "Natural scrolling off";
    return mice ? "Natural scrolling on for mice, off for trackpads" : "Natural scrolling off for mice, on for trackpads";
}

std::string cursorSpeed(const vantrel::core::PointerDefaults& defaults)
{
    const bool mice = defaults.mouse.flatPointer;
    const bool pads = defaults.trackpad.flatPointer;
    if (mice && pads)
        return "a flat, Windows-style cursor speed";
    // The case of both being flat has already returned, so exactly one flag is true here and
    // testing mice alone names the right class.
    if (mice || pads)
        return mice ? "a flat, Windows-style cursor speed on mice" : "a flat, Windows-style cursor speed on trackpads";
    return "the desktop's own cursor acceleration";
}

FeatureCard pointerCard(const DashboardFacts& facts)
{
    // Both switches must be on. With Windows Mode off the first message stands whatever the
    // pointer switch says; with the mode on and the pointer switch off, the message names that
    // switch as the cause.
    const bool on = facts.windowsMode && facts.pointerEnabled;
    std::string message = "Mice and trackpads scroll and move as the desktop sets them.";
    if (on)
        message = naturalScrolling(facts.pointerDefaults) + "; " + cursorSpeed(facts.pointerDefaults) + ".";
    else if (facts.windowsMode)
        message = "Pointer settings are off, so mice and trackpads scroll and move as the desktop sets them.";
    return switchedCard(on, "Pointer & Scroll", "computermouse", std::move(message), SettingsSection::pointer);
}

} // namespace

std::vector<FeatureCard> featureCards(const DashboardFacts& facts)
{
    const bool on = facts.windowsMode;
    // The last field is true only in the variant without capture; the card's view also reads it to
    // give the action link the warning tint.
    FeatureCard altTab = facts.screenRecordingMissing
                           ? FeatureCard{"Alt-Tab", "square.stack.3d.up", VantrelStatus::needsAttention,
                                         "No previews", "Hold Alt and tap Tab to flip through open windows.",
                                         std::string(checkCaptureTitle), SettingsSection::altTab, true}
                           : FeatureCard{"Alt-Tab", "square.stack.3d.up", VantrelStatus::active, "On",
                                         "Hold Alt and tap Tab to flip through open windows.", "Configure",
                                         SettingsSection::altTab, false};
    return {
        pointerCard(facts),
        switchedCard(on, "Keyboard", "keyboard", "Ctrl shortcuts stay as you type them; Super+V opens the clipboard.",
                     SettingsSection::keyboard),
        std::move(altTab),
        switchedCard(on, "Snapping", "rectangle.3.group", "Drag a window to a screen edge to snap it in place.",
                     SettingsSection::windows),
        switchedCard(facts.taskbarEnabled, "Taskbar", "dock.rectangle",
                     "Pinned apps, open windows, and a clock along the bottom.", SettingsSection::taskbarDock),
        switchedCard(on, "Launcher", "magnifyingglass", "A Start-style menu to search apps, files, and settings.",
                     SettingsSection::launcher),
    };
}

std::string countWord(int count)
{
    static constexpr std::array<std::string_view, 7> words{"No", "One", "Two", "Three", "Four", "Five", "Six"};
    // The count doubles as the index, so 0 gives "No" and 6 gives "Six". The lower bound keeps a
    // negative count from becoming a huge index in the cast; -1 and 7 both fall through to digits.
    if (count >= 0 && count < static_cast<int>(words.size()))
        return std::string(words[static_cast<std::size_t>(count)]);
    return std::to_string(count);
}

HeroTexts heroTexts(const DashboardFacts& facts)
{
    if (!facts.windowsMode)
        return {VantrelStatus::off, "Windows Mode is off - stock desktop behavior.",
                "Use the sidebar switch to restore your Windows-style defaults."};
    const std::string title = "Windows Mode is on - you're all set.";
    if (!facts.screenRecordingMissing)
        return {VantrelStatus::active, title,
                "Core features are active. Use the cards below to fine-tune each Windows habit."};
    // Alt-Tab is marked as needing attention on this path, so it drops out of the count. With the
    // pointer settings and taskbar on, the other five cards make "Five features active."; with
    // both off, "Three features active."
    const std::vector<FeatureCard> cards = featureCards(facts);
    const auto active = std::count_if(cards.begin(), cards.end(),
                                      [](const FeatureCard& card) { return card.status == VantrelStatus::active; });
    const std::string features = active == 1 ? " feature active." : " features active.";
    return {VantrelStatus::active, title,
            countWord(static_cast<int>(active)) + features
                + " Alt-Tab's window previews need screen capture, which is not available yet."};
}

} // namespace tervalin::onboarding
