// SPDX-License-Identifier: GPL-3.0-or-later
// The model's two master switches: Windows mode and onboarding completion.
#include "Tervalin/App/VantrelSettingsModel.h"

namespace tervalin::app {

using vantrel::core::VantrelConfig;

void VantrelSettingsModel::setWindowsMode(bool on)
{
    if (!on) {
        // The agents follow the flag through the configuration; they and the
        // health watch keep running.
        VantrelConfig changed = config.get();
        changed.windowsMode = false;
        updateConfig(std::move(changed));
        return;
    }

    if (runtimePaused.get())
        resumeRuntime();

    const VantrelConfig& current = config.get();
    const bool firstSwitchOn = !current.recommendedProfileApplied;
    VantrelConfig changed;
    if (firstSwitchOn) {
        // A new user gets the whole recommended set in one step; only the
        // onboarding state and what this build does not understand survive.
        changed = VantrelConfig::recommendedWindowsMode();
        changed.onboarding.completed = current.onboarding.completed;
        changed.onboarding.version = current.onboarding.version;
        changed.unknownFields = current.unknownFields;
    } else {
        changed = current;
        changed.windowsMode = true;
    }
    updateConfig(std::move(changed));
    // The preset brought the clipboard section's defaults, but the clipboard
    // history keeps its own switch and shortcut: without this the input agent
    // would catch a chord the history does not use, or catch it while the
    // history is off, until the next launch.
    if (firstSwitchOn)
        mirrorClipboardHistorySettings();

    // As the configuration now says: the preset may have switched sounds
    // off.
    playFeedbackSound(FeedbackSound::ready);
    startEngineIfNeeded();
}

void VantrelSettingsModel::setOnboardingCompleted(bool completed)
{
    VantrelConfig changed = config.get();
    changed.onboarding.completed = completed;
    changed.onboarding.version = 1;
    updateConfig(std::move(changed));
    if (!completed)
        return;
    selectedSection.set(SettingsSection::dashboard);
    startEngineIfNeeded();
    // Set up once, the application comes back with every session until the
    // user switches that off.
    setStartsAtLogin(true);
}

} // namespace tervalin::app
