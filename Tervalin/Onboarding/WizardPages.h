// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tervalin::onboarding {

// The first-run wizard's three pages, in order; any page number past the
// permissions page is the ready page.
inline constexpr int wizardPageCount = 3;

enum class WizardPage { welcome, permissions, ready };

WizardPage wizardPage(int page);

// What the footer shows for a page: Back (else a blank of the same place),
// the primary button's title and whether it can be pressed.
struct WizardFooter {
    bool showsBack = false;
    std::string primaryTitle;
    bool primaryEnabled = false;

    bool operator==(const WizardFooter&) const = default;
};

// "Get started" only while the legal box is ticked, "Continue", then
// "Start using Tervalin".
WizardFooter wizardFooter(int page, bool legalAccepted);

// The welcome page's legal box says what ticking it records, and no more:
// the GPL asks for no acceptance to run the program.
inline constexpr std::string_view legalCheckboxText = "I have seen the licence and the privacy policy.";

// "Windows Mode - On" or "Windows Mode - Off".
std::string windowsModeStatusText(bool windowsMode);

} // namespace tervalin::onboarding
