// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/DashboardCards.h"
#include "Tervalin/Onboarding/SystemStatusTexts.h"
#include "Tervalin/Onboarding/WizardPages.h"

#include <gtest/gtest.h>

namespace tervalin::onboarding {
namespace {

using app::SettingsSection;
using vantrel::design::VantrelStatus;

// Checks the text and status rules behind the first-run wizard, the dashboard and its status
// tiles, with no widget or event loop involved. Where a rule has several cases, a table row holds
// the input facts and the expected result, and a loop calls the rule and compares. From one
// DashboardFacts value featureCards derives six cards in a fixed order, and heroTexts derives the
// summary. Position matters, because the tests address cards by index.
TEST(WizardPages, ThePageTableGivesBackTitleAndEnabling)
{
    // Page 0 is the one page here whose button follows the acceptance; pages 1 and 2 are enabled
    // even with accepted false. Page 7 lies past the last page and pins the fallback: the footer
    // reads Continue with Back shown, while wizardPage gives the ready page.
    const struct {
        int page;
        bool accepted;
        WizardFooter footer;
        WizardPage shown;
    } rows[] = {
        {0, false, {false, "Get started", false}, WizardPage::welcome},
        {0, true, {false, "Get started", true}, WizardPage::welcome},
        {1, false, {true, "Continue", true}, WizardPage::permissions},
        {2, false, {true, "Start using Tervalin", true}, WizardPage::ready},
        {7, false, {true, "Continue", true}, WizardPage::ready},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wizardFooter(row.page, row.accepted), row.footer) << row.page << " " << row.accepted;
        EXPECT_EQ(wizardPage(row.page), row.shown) << row.page;
    }
    EXPECT_EQ(windowsModeStatusText(true), "Windows Mode - On");
    EXPECT_EQ(windowsModeStatusText(false), "Windows Mode - Off");
}

// Windows mode x Screen Recording x taskbar: the statuses of the six cards.
TEST(DashboardCards, StatusesFollowWindowsModeTheGrantAndTheTaskbarEachOnItsOwn)
{
    // The first four facts are Windows mode, a missing grant, the taskbar setting and the pointer
    // settings. Alt-Tab (third status) and the taskbar (fifth) ignore Windows mode: in the third
    // row the mode is off, yet both stay active because the grant is there and the taskbar is on.
    const struct {
        DashboardFacts facts;
        std::array<VantrelStatus, 6> statuses;
    } rows[] = {
        {{true, false, true, true, {}},
         {VantrelStatus::active, VantrelStatus::active, VantrelStatus::active, VantrelStatus::active,
          VantrelStatus::active, VantrelStatus::active}},
        {{true, true, false, true, {}},
         {VantrelStatus::active, VantrelStatus::active, VantrelStatus::needsAttention, VantrelStatus::active,
          VantrelStatus::off, VantrelStatus::active}},
        {{false, false, true, true, {}},
         {VantrelStatus::off, VantrelStatus::off, VantrelStatus::active, VantrelStatus::off, VantrelStatus::active,
          VantrelStatus::off}},
        {{false, true, false, true, {}},
         {VantrelStatus::off, VantrelStatus::off, VantrelStatus::needsAttention, VantrelStatus::off,
          VantrelStatus::off, VantrelStatus::off}},
    };
    for (const auto& row : rows) {
        const auto cards = featureCards(row.facts);
        // Stops the test on a different count, since the loop indexes the six expected statuses by
        // card position.
        ASSERT_EQ(cards.size(), 6u);
        for (std::size_t index = 0; index < cards.size(); ++index) {
            EXPECT_EQ(cards[index].status, row.statuses[index]) << cards[index].title;
            // The word on the card is derived from the expected status, so the rows need no extra
            // column for it.
            const std::string expected = row.statuses[index] == VantrelStatus::active ? "On"
                                       : row.statuses[index] == VantrelStatus::off    ? "Off"
                                                                                      : "No previews";
            EXPECT_EQ(cards[index].statusTitle, expected) << cards[index].title;
        }
    }
}

TEST(DashboardCards, OnlyTheAltTabCardAsksForAccessAndEachCardNamesItsSection)
{
    const auto missing = featureCards({true, true, true, true, {}});
    // The order of the cards, written as the section each one opens. Index 2 is Alt-Tab, the one
    // card whose button changes title and purpose while the grant is missing.
    const std::array<SettingsSection, 6> sections{SettingsSection::pointer, SettingsSection::keyboard,
                                                  SettingsSection::altTab,  SettingsSection::windows,
                                                  SettingsSection::taskbarDock, SettingsSection::launcher};
    for (std::size_t index = 0; index < missing.size(); ++index) {
        EXPECT_EQ(missing[index].section, sections[index]);
        EXPECT_EQ(missing[index].grantsScreenRecording, index == 2);
        EXPECT_EQ(missing[index].actionTitle, index == 2 ? "Check screen capture" : "Configure");
    }
    // With the grant present the Alt-Tab button reads Configure although Windows mode is off here:
    // it depends on the grant and not on the mode.
    const auto granted = featureCards({false, false, true, true, {}});
    EXPECT_EQ(granted[2].actionTitle, "Configure");
    EXPECT_FALSE(granted[2].grantsScreenRecording);
    EXPECT_EQ(granted[0].title, "Pointer & Scroll");
    EXPECT_EQ(granted[5].message, "A Start-style menu to search apps, files, and settings.");
}

// The Pointer & Scroll card says what is in force: nothing of ours unless
// Windows mode and the pointer settings are both on, else the direction and
// cursor speed of each class.
TEST(DashboardCards, ThePointerCardStatesWhatIsInForce)
{
    using vantrel::core::PointerDefaults;
    using vantrel::core::ScrollDirection;
    // Left at its defaults, which the first row's message spells out: mice scroll the Windows way,
    // trackpads the natural way. The variants below keep these values for the fields they do not
    // set.
    const PointerDefaults recommended;
    // Changing the mouse's direction is enough to make both classes natural, since trackpads start
    // out so. When both classes agree, the message stops naming them.
    PointerDefaults allNatural;
    allNatural.mouse.scrollDirection = ScrollDirection::mac;
    allNatural.mouse.flatPointer = true;
    allNatural.trackpad.flatPointer = true;
    PointerDefaults swapped;
    swapped.mouse.scrollDirection = ScrollDirection::mac;
    swapped.trackpad.scrollDirection = ScrollDirection::windows;
    swapped.trackpad.flatPointer = true;
    PointerDefaults classic;
    classic.trackpad.scrollDirection = ScrollDirection::windows;
    classic.mouse.flatPointer = true;
    // The last two rows are off for different reasons and expect different messages: first the
    // pointer settings are off under Windows mode, then the reverse. Both use classic, whose
    // changed values must not show in the text.
    const struct {
        DashboardFacts facts;
        VantrelStatus status;
        std::string message;
    } rows[] = {
        {{true, false, true, true, recommended},
         VantrelStatus::active,
         "Natural scrolling off for mice, on for trackpads; the desktop's own cursor acceleration."},
        {{true, false, true, true, allNatural},
         VantrelStatus::active,
         "Natural scrolling on; a flat, Windows-style cursor speed."},
        {{true, false, true, true, swapped},
         VantrelStatus::active,
         "Natural scrolling on for mice, off for trackpads; a flat, Windows-style cursor speed on trackpads."},
        {{true, false, true, true, classic},
         VantrelStatus::active,
         "Natural scrolling off; a flat, Windows-style cursor speed on mice."},
        {{true, false, true, false, classic},
         VantrelStatus::off,
         "Pointer settings are off, so mice and trackpads scroll and move as the desktop sets them."},
        {{false, false, true, true, classic},
         VantrelStatus::off,
         "Mice and trackpads scroll and move as the desktop sets them."},
    };
    for (const auto& row : rows) {
        const FeatureCard card = featureCards(row.facts)[0];
        EXPECT_EQ(card.status, row.status) << row.message;
        EXPECT_EQ(card.message, row.message);
    }
}

// The summary counts the active cards instead of always saying five.
TEST(DashboardCards, TheHeroCountsTheActiveCards)
{
    // Windows mode is decided first: with it off, the missing grant in the first row goes
    // unmentioned. The count belongs to the missing-grant summary: six cards less Alt-Tab give
    // Five, and a taskbar that is off as well gives Four. The second row also has five active
    // cards, but with the grant present its summary gives no number.
    const struct {
        DashboardFacts facts;
        HeroTexts hero;
    } rows[] = {
        {{false, true, true, true, {}},
         {VantrelStatus::off, "Windows Mode is off - stock desktop behavior.",
          "Use the sidebar switch to restore your Windows-style defaults."}},
        {{true, false, false, true, {}},
         {VantrelStatus::active, "Windows Mode is on - you're all set.",
          "Core features are active. Use the cards below to fine-tune each Windows habit."}},
        {{true, true, true, true, {}},
         {VantrelStatus::active, "Windows Mode is on - you're all set.",
          "Five features active. Alt-Tab's window previews need screen capture, which is not available yet."}},
        {{true, true, false, true, {}},
         {VantrelStatus::active, "Windows Mode is on - you're all set.",
          "Four features active. Alt-Tab's window previews need screen capture, which is not available yet."}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(heroTexts(row.facts), row.hero) << row.facts.windowsMode << row.facts.screenRecordingMissing
                                                  << row.facts.taskbarEnabled;
    // Zero reads No, and 12 shows the fallback to digits.
    EXPECT_EQ(countWord(1), "One");
    EXPECT_EQ(countWord(0), "No");
    EXPECT_EQ(countWord(12), "12");
}

TEST(SystemStatusTexts, TheCompatibilityTileNamesWhatTheSessionLacks)
{
    EXPECT_EQ(compatibilityTile({true, true, true, true, true}).badge, "Supported");
    EXPECT_EQ(compatibilityTile({true, true, true, true, true}).status, VantrelStatus::active);
    // The facts stand in the order X11, XInput 2.2, XTest, window manager, Composite, and the
    // detail names the false ones in that order, with "and" before the last of several.
    const struct {
        platform::DesktopSessionFacts facts;
        std::string detail;
    } rows[] = {
        {{true, true, true, false, true}, "Missing: an EWMH window manager."},
        {{true, false, false, true, true}, "Missing: XInput 2.2 and XTest."},
        {{true, true, false, false, false}, "Missing: XTest, an EWMH window manager and Composite."},
        // Nothing else can be asked of a session that is not X11.
        {{false, false, false, false, false}, "Missing: an X11 session."},
    };
    for (const auto& row : rows) {
        const StatusTileTexts tile = compatibilityTile(row.facts);
        EXPECT_EQ(tile.status, VantrelStatus::needsAttention);
        EXPECT_EQ(tile.badge, "Unsupported");
        EXPECT_EQ(tile.detail, row.detail);
    }
}

TEST(SystemStatusTexts, TooltipAndAccessibleNameCarryTheDetail)
{
    // The second argument decides whether the invitation to click is put before the detail.
    EXPECT_EQ(statusTileToolTip("Not connected", true), "Click to check what the session provides. Not connected");
    EXPECT_EQ(statusTileToolTip("Not connected", false), "Not connected");
    EXPECT_EQ(statusTileAccessibleName("Input Agent", "Offline", "Not connected"), "Input Agent, Offline. Not connected");
}

} // namespace
} // namespace tervalin::onboarding
