// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard settings panel's operations: per-application policies and
// chords, the global chords, the kill switch and the exceptions.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Input/KillSwitchValidation.h"

namespace tervalin::app {

using vantrel::core::AppKeyboardPolicy;
using vantrel::core::AppKeyboardProfile;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardChordRule;
using vantrel::core::KeyboardHotKeyValidationIssue;
using vantrel::core::VantrelConfig;

namespace {

// The first rule of that chord gets the value; a chord without a rule gets
// one at the end.
void setChord(std::vector<KeyboardChordRule>& rules, KeyboardChordID chord, bool enabled)
{
    for (KeyboardChordRule& rule : rules) {
        // The loop returns at the first match, so if the same chord is listed twice, the later
        // rule keeps its old value.
        if (rule.id == chord) {
            rule.enabled = enabled;
            return;
        }
    }
    rules.push_back({chord, enabled});
}

// The returned views point at string literals and so stay valid for any caller. The switch has no
// default, and a value outside the two cases yields an empty view.
std::string_view killSwitchIssueMessage(KeyboardHotKeyValidationIssue issue)
{
    switch (issue) {
    case KeyboardHotKeyValidationIssue::conflictsWithWindowsShortcut:
        return "That chord conflicts with a Windows shortcut.";
    case KeyboardHotKeyValidationIssue::needsTwoSafetyModifiers:
        return "Use at least two of Ctrl, Alt and Super.";
    }
    return {};
}

// Where the chooser starts: the system's applications.
constexpr std::string_view applicationsFolder = "/usr/share/applications";

} // namespace

void VantrelSettingsModel::setAppKeyboardPolicy(AppKeyboardPolicy policy, const std::string& bundleID)
{
    // The change is made on a copy and handed over whole through updateConfig; the other setters
    // here follow the same pattern.
    VantrelConfig changed = config.get();
    // An application without a profile gets a default one here before its policy is set. In an
    // existing profile the chords stay, so going back to the custom policy finds them again.
    changed.keyboard.appProfiles[bundleID].policy = policy;
    updateConfig(std::move(changed));
}

void VantrelSettingsModel::setGlobalChord(KeyboardChordID chord, bool enabled)
{
    VantrelConfig changed = config.get();
    setChord(changed.keyboard.globalChords, chord, enabled);
    updateConfig(std::move(changed));
}

void VantrelSettingsModel::setAppChord(KeyboardChordID chord, bool enabled, const std::string& bundleID)
{
    VantrelConfig changed = config.get();
    // This reference points into the copy, so both edits must be done before the copy is moved
    // into updateConfig.
    AppKeyboardProfile& profile = changed.keyboard.appProfiles[bundleID];
    setChord(profile.chords, chord, enabled);
    // Chords of its own only count under the custom policy.
    profile.policy = AppKeyboardPolicy::custom;
    updateConfig(std::move(changed));
}

// Returns false and leaves the configuration untouched when validation finds an issue; the reason
// is then in lastError. True means the chord was handed to updateConfig.
bool VantrelSettingsModel::setKillSwitch(const vantrel::core::KeyboardHotKey& hotKey)
{
    const std::vector<KeyboardHotKeyValidationIssue> issues = vantrel::core::validateKillSwitch(hotKey);
    if (!issues.empty()) {
        std::string message;
        // The issues become one line with a space between sentences. With both present it reads
        // "That chord conflicts with a Windows shortcut. Use at least two of Ctrl, Alt and Super."
        for (const KeyboardHotKeyValidationIssue issue : issues)
            message += (message.empty() ? "" : " ") + std::string(killSwitchIssueMessage(issue));
        lastError.set(std::move(message));
        return false;
    }
    VantrelConfig changed = config.get();
    changed.keyboard.killSwitch = hotKey;
    updateConfig(std::move(changed));
    return true;
}

void VantrelSettingsModel::addAppException(const std::string& bundleID, AppKeyboardPolicy policy)
{
    VantrelConfig changed = config.get();
    // try_emplace leaves an existing profile alone, so adding an application that is already
    // listed resets neither its policy nor its chords.
    changed.keyboard.appProfiles.try_emplace(bundleID, AppKeyboardProfile{policy, {}});
    updateConfig(std::move(changed));
}

void VantrelSettingsModel::addKeyboardException(ApplicationChooser& chooser)
{
    chooser.chooseApplication({"Choose an app", "Add Exception", std::filesystem::path(applicationsFolder)},
                              lifetime_.guard([this](std::optional<std::string> bundleID) {
                                  // No choice and an empty identifier both end here; an empty one
                                  // would otherwise create a profile under an empty key.
                                  if (bundleID && !bundleID->empty())
                                      addAppException(*bundleID, AppKeyboardPolicy::native);
                              }));
}

} // namespace tervalin::app
