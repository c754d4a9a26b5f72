// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/WizardPages.h"

namespace tervalin::onboarding {

// Negative numbers also fall through to the ready page, so callers must keep the number at 0 or
// above.
WizardPage wizardPage(int page)
{
    if (page == 0)
        return WizardPage::welcome;
    if (page == 1)
        return WizardPage::permissions;
    return WizardPage::ready;
}

WizardFooter wizardFooter(int page, bool legalAccepted)
{
    if (page == wizardPageCount - 1)
        return {true, "Start using Tervalin", true};
    // The tick matters only here; page 1 falls through to a visible Back and an enabled
    // "Continue".
    if (page == 0)
        return {false, "Get started", legalAccepted};
    return {page >= 1, "Continue", true};
}

std::string windowsModeStatusText(bool windowsMode)
{
    return windowsMode ? "Windows Mode - On" : "Windows Mode - Off";
}

} // namespace tervalin::onboarding
