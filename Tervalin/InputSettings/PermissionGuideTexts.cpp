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

// On X11 nothing asks the user: a helper has Input Monitoring and
// Accessibility when the X server offers XInput 2.2 and XTest, and Screen
// Recording when it can read the display. The texts say so, and what to
// check when one stays missing.
constexpr KindTexts inputMonitoringTexts{
    "Grant Input Monitoring",
    "This lets Tervalin's Input Helper see the keys of its shortcuts, such as Alt-Tab and Super+V. Your keystrokes "
    "never leave this computer.",
    "keyboard",
    "Enable Input Monitoring",
    "Input Monitoring is on. You're all set.",
    "Waiting for the Input Helper \u2014 it needs the X server's XInput 2.2 and XTest. This turns green on its own "
    "once the helper has them.",
    "Click below to start the Input Helper and let it check what the X server offers. Nothing asks for your "
    "password.",
};
constexpr KindTexts accessibilityTexts{
    "Grant Accessibility",
    "This lets Tervalin's background helpers adjust shortcuts and windows without showing extra taskbar icons.",
    "figure.mind.and.body",
    "Enable Accessibility",
    "Accessibility is on. You're all set.",
    "Waiting for both Tervalin helpers \u2014 they need the X server's XInput 2.2 and XTest. This turns green on "
    "its own once both have them.",
    "Click below to start both Tervalin helpers and let them check what the X server offers. Nothing asks for your "
    "password.",
};
constexpr KindTexts screenRecordingTexts{
    "Grant Screen Recording",
    "This lets Tervalin show live window previews in Alt-Tab and taskbar hover previews.",
    "rectangle.on.rectangle",
    "Enable Screen Recording",
    "Screen Recording is on. You're all set.",
    "Waiting for Tervalin Window Helper to read the screen. This turns green on its own within a few seconds; no "
    "app restart needed.",
    "Click below to let Tervalin Window Helper check that it can read the screen for live previews.",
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
    static constexpr std::string_view x11Session =
        "Make sure this is an X11 session: on the login screen, choose the session marked X11 or Xorg. In a Wayland "
        "session the helpers cannot see the keyboard or move windows.";
    static constexpr std::string_view inputExtensions =
        "Run xdpyinfo in a terminal: the extensions it lists must include XInputExtension and XTEST, which Xorg "
        "offers.";
    static const std::vector<std::string_view> inputMonitoring{
        x11Session,
        inputExtensions,
        "Return to Tervalin. The status turns green once the Input Helper reports them.",
    };
    static const std::vector<std::string_view> accessibility{
        x11Session,
        inputExtensions,
        "Return to Tervalin. The status turns green once both helpers report them.",
    };
    static const std::vector<std::string_view> screenRecording{
        x11Session,
        "Under XWayland the helper reads only X11 windows; native Wayland windows stay black.",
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

} // namespace tervalin::input_settings
