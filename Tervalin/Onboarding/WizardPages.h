// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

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

// "Get started" only while the terms are accepted, "Continue", then
// "Start using Tervalin".
WizardFooter wizardFooter(int page, bool legalAccepted);

// "Windows Mode - On" or "Windows Mode - Off".
std::string windowsModeStatusText(bool windowsMode);

} // namespace tervalin::onboarding
