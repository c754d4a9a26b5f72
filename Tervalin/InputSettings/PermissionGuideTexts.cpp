// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PermissionGuideTexts.h"

namespace tervalin::input_settings {

using settings::PermissionGuideKind;

namespace {

// One row per kind, in the order of the enumeration.
struct KindTexts {
    std::string_view title;
    std::string_view explanation;
    std::string_view symbol;
    std::string_view enableTitle;
    std::string_view granted;
    std::string_view waiting;
    std::string_view notRequested;
};

constexpr KindTexts inputMonitoringTexts{
    "Grant Input Monitoring",
    "This lets Tervalin turn Ctrl into copy & paste and run Alt-Tab. Your keystrokes never leave this computer.",
    "keyboard",
    "Enable Input Monitoring",
    "Input Monitoring is on. You're all set.",
    "Waiting for approval \u2014 flip the Tervalin switch in the system settings and this turns green automatically.",
    "Click below and approve the request. Tervalin adds its helper to the list for you \u2014 no digging through "
    "folders.",
};
constexpr KindTexts accessibilityTexts{
    "Grant Accessibility",
    "This lets Tervalin's background helpers adjust shortcuts and windows without showing extra taskbar icons.",
    "figure.mind.and.body",
    "Enable Accessibility",
    "Accessibility is on. You're all set.",
    "Waiting for approval \u2014 turn on both Tervalin helpers in the list and this turns green automatically.",
    "Click below and approve the request. The system adds both Tervalin helpers to the list \u2014 turn on each one.",
};
constexpr KindTexts screenRecordingTexts{
    "Grant Screen Recording",
    "This lets Tervalin show live window previews in Alt-Tab and taskbar hover previews.",
    "rectangle.on.rectangle",
    "Enable Screen Recording",
    "Screen Recording is on. You're all set.",
    "Waiting for approval \u2014 turn on Tervalin Window Helper in the system settings. This turns green on its own "
    "within a few seconds; no app restart needed.",
    "Click below and approve the request to switch on live previews.",
};

const KindTexts& textsOf(PermissionGuideKind kind)
{
    switch (kind) {
    case PermissionGuideKind::inputMonitoring:
        return inputMonitoringTexts;
    case PermissionGuideKind::accessibility:
        return accessibilityTexts;
    case PermissionGuideKind::screenRecording:
        break;
    }
    return screenRecordingTexts;
}

} // namespace

std::string_view guideTitle(PermissionGuideKind kind) { return textsOf(kind).title; }
std::string_view guideExplanation(PermissionGuideKind kind) { return textsOf(kind).explanation; }
std::string_view guideSymbol(PermissionGuideKind kind) { return textsOf(kind).symbol; }
std::string_view enableTitle(PermissionGuideKind kind) { return textsOf(kind).enableTitle; }

std::string statusText(PermissionGuideKind kind, PermissionGuidePhase phase)
{
    const KindTexts& texts = textsOf(kind);
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return std::string(texts.granted);
    case PermissionGuidePhase::needsLoginItemsApproval:
        return "Turn Tervalin's helpers on in your desktop's startup applications so its background helper can "
               "run, then tap "
             + std::string(texts.enableTitle) + " again.";
    case PermissionGuidePhase::startingHelper:
        return "Starting Tervalin's background helper\u2026 this only takes a moment.";
    case PermissionGuidePhase::waitingForApproval:
        return std::string(texts.waiting);
    case PermissionGuidePhase::notRequested:
        break;
    }
    return std::string(texts.notRequested);
}

const std::vector<std::string_view>& manualSteps(PermissionGuideKind kind)
{
    static const std::vector<std::string_view> inputMonitoring{
        "Click Open Input Monitoring.",
        "If Tervalin Input Helper appears, turn it on and approve with your password.",
        "If the list says No Items, click +.",
        "Press Ctrl-L, paste the helper path below, and choose Tervalin Input Helper.app.",
        "Turn on Tervalin Input Helper, then return to Tervalin. The status will turn green.",
    };
    static const std::vector<std::string_view> accessibility{
        "Click Open Accessibility.",
        "Turn on the two helpers \u2014 Tervalin Input Helper and Tervalin Window Helper. They have no app icon (just "
        "the names), so they're easy to miss next to a logo'd entry.",
        "Approve with your password. Both must be on \u2014 that's what powers the taskbar, Alt-Tab, and remapping.",
        "Return to Tervalin. The status turns green once both helpers are on.",
    };
    static const std::vector<std::string_view> screenRecording{
        "Click Open Screen Recording.",
        "Turn on Tervalin Window Helper and approve with your password.",
        "If the system offers to quit & reopen, you can skip it \u2014 Tervalin restarts its helper for you.",
        "Return to Tervalin. The status turns green on its own within a few seconds.",
    };
    switch (kind) {
    case PermissionGuideKind::inputMonitoring:
        return inputMonitoring;
    case PermissionGuideKind::accessibility:
        return accessibility;
    case PermissionGuideKind::screenRecording:
        break;
    }
    return screenRecording;
}

bool showsHelperPath(PermissionGuideKind kind) { return kind == PermissionGuideKind::inputMonitoring; }

} // namespace tervalin::input_settings
