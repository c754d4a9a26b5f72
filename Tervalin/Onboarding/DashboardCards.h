// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"

#include "VantrelCore/Config/PointerConfig.h"
#include "VantrelDesign/VantrelStatus.h"

#include <string>
#include <vector>

namespace tervalin::onboarding {

// What the dashboard's cards and hero are made from.
struct DashboardFacts {
    bool windowsMode = false;
    bool screenRecordingMissing = false;
    bool taskbarEnabled = false;
    // The pointer section's switch and class defaults, which the Pointer &
    // Scroll card sums up.
    bool pointerEnabled = true;
    vantrel::core::PointerDefaults pointerDefaults;
};

// One feature card: its texts, its status, and the section its action
// selects. `grantsScreenRecording`: the action opens the screen-capture
// guide instead, as long as the display still cannot be captured when it
// runs.
struct FeatureCard {
    std::string title;
    std::string symbolName;
    vantrel::design::VantrelStatus status = vantrel::design::VantrelStatus::off;
    std::string statusTitle;
    std::string message;
    std::string actionTitle;
    app::SettingsSection section = app::SettingsSection::dashboard;
    bool grantsScreenRecording = false;

    bool operator==(const FeatureCard&) const = default;
};

inline constexpr std::string_view checkCaptureTitle = "Check screen capture";

// The six cards in their order: Pointer & Scroll, Keyboard, Alt-Tab,
// Snapping, Taskbar, Launcher. The Pointer & Scroll card is on only
// while the pointer settings are on too, and says what is in force for mice
// and trackpads.
std::vector<FeatureCard> featureCards(const DashboardFacts& facts);

struct HeroTexts {
    vantrel::design::VantrelStatus dot = vantrel::design::VantrelStatus::off;
    std::string title;
    std::string summary;

    bool operator==(const HeroTexts&) const = default;
};

// The hero's title and summary. Without screen capture the summary counts
// the cards that are active, so that it never claims more than the cards
// below it show.
HeroTexts heroTexts(const DashboardFacts& facts);

// "One" to "Six", capitalised to begin a sentence; larger numbers in digits.
std::string countWord(int count);

} // namespace tervalin::onboarding
