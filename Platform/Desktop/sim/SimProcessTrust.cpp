// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimProcessTrust.h"

namespace platform {

// Models two independent grants and a counter for each, all atomics, so no lock is needed. Plain
// queries load a grant, the prompting calls also count when it is missing, and after construction
// only the setters change it.
SimProcessTrust::SimProcessTrust(bool accessibilityTrusted, bool listenEventAccess)
    : accessibilityTrusted_(accessibilityTrusted), listenEventAccess_(listenEventAccess)
{
}

bool SimProcessTrust::isAccessibilityTrusted() const { return accessibilityTrusted_.load(); }

bool SimProcessTrust::promptForAccessibilityTrust()
{
    // Loaded once so that the count and the returned answer agree; with a second load, a grant
    // arriving in between could count a prompt and still return true.
    const bool trusted = accessibilityTrusted_.load();
    if (!trusted)
        accessibilityPrompts_.fetch_add(1);
    return trusted;
}

bool SimProcessTrust::preflightListenEventAccess() const { return listenEventAccess_.load(); }

bool SimProcessTrust::requestListenEventAccess()
{
    const bool granted = listenEventAccess_.load();
    if (!granted)
        listenEventRequests_.fetch_add(1);
    return granted;
}

void SimProcessTrust::setAccessibilityTrusted(bool trusted) { accessibilityTrusted_.store(trusted); }

void SimProcessTrust::setListenEventAccess(bool granted) { listenEventAccess_.store(granted); }

int SimProcessTrust::accessibilityPromptCount() const { return accessibilityPrompts_.load(); }

int SimProcessTrust::listenEventRequestCount() const { return listenEventRequests_.load(); }

} // namespace platform
