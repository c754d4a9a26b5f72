// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PermissionGuideTexts.h"

#include "Tervalin/Settings/SessionAccessTexts.h"

namespace tervalin::input_settings {

using settings::PermissionGuideKind;

namespace {

// One row per kind, in the order of the enumeration.
struct KindTexts {
    // Rows are filled by position and all six fields have the same type, so two swapped texts
    // would compile unnoticed. The views point at string literals, which last as long as the
    // program, so they can be handed out without copying.
    std::string_view explanation;
    std::string_view symbol;
    // From here on the fields depend on the phase: statusText() picks one of these four. The two
    // phases without a field, needsLoginItemsApproval and startingHelper, have one wording for
    // both kinds.
    std::string_view granted;
    std::string_view waiting;
    std::string_view notRequested;
    std::string_view missing;
};

// On X11 nothing asks the user: the helpers have input and window control
// when the X server offers XInput 2.2 and XTest, and screen capture when
// they can read the display. They look when they start.
constexpr KindTexts inputAndWindowControlTexts{
    "Tervalin's helpers watch the keyboard through XInput 2, send the keys they rewrite through the X server's "
    "XTest, and move windows through the window manager. An X11 session offers these to every program, so there is "
    "nothing to grant.",
    "keyboard",
    "This session offers XInput 2.2 and XTest. You're all set.",
    "Waiting for both Tervalin helpers to answer\u2026 this turns green on its own.",
    "Tervalin's helpers check for XInput 2.2 and XTest when they start. Click below to start them and check.",
    "This session does not offer XInput 2.2 and XTest, so the helpers can neither watch the keyboard nor move "
    "windows. See below what to check.",
};
// Names the Window Helper alone where the row above speaks of both helpers, so the two waiting
// texts are not interchangeable.
constexpr KindTexts screenCaptureTexts{
    "Tervalin Window Helper reads window pictures from the X display for Alt-Tab thumbnails and taskbar previews. "
    "Every program on an X11 display may read it, so there is nothing to grant.",
    "camera.viewfinder",
    "This display can be captured. You're all set.",
    "Waiting for Tervalin Window Helper to answer\u2026 this turns green on its own.",
    "Tervalin Window Helper checks that it can read the display when it starts. Click below to start it and check.",
    "Tervalin Window Helper cannot read this display, so Alt-Tab and the taskbar show no previews. See below what to "
    "check.",
};

// Every kind but accessibility gets the screen capture row, so a further kind would silently show
// those texts until it has a branch here. manualSteps() makes the same choice on its own and has
// to change along with it.
const KindTexts& textsOf(PermissionGuideKind kind)
{
    return kind == PermissionGuideKind::accessibility ? inputAndWindowControlTexts : screenCaptureTexts;
}

} // namespace

// The title is not in the rows: it is looked up through the kind's permission in the session
// access texts, so a change there shows up here too.
std::string_view guideTitle(PermissionGuideKind kind) { return settings::sessionAccessTitle(settings::permission(kind)); }
std::string_view guideExplanation(PermissionGuideKind kind) { return textsOf(kind).explanation; }
std::string_view guideSymbol(PermissionGuideKind kind) { return textsOf(kind).symbol; }

std::string statusText(PermissionGuideKind kind, PermissionGuidePhase phase)
{
    const KindTexts& texts = textsOf(kind);
    // Screen capture in permissionGranted, for example, gives "This display can be captured.
    // You're all set.", while startingHelper gives the same sentence for either kind.
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return std::string(texts.granted);
    case PermissionGuidePhase::needsLoginItemsApproval:
        return "Turn Tervalin's helpers on in your desktop's startup applications so they can run, then check again.";
    case PermissionGuidePhase::startingHelper:
        return "Starting Tervalin's helpers\u2026 this only takes a moment.";
    case PermissionGuidePhase::waitingForApproval:
        return std::string(texts.waiting);
    case PermissionGuidePhase::missingFromSession:
        return std::string(texts.missing);
    case PermissionGuidePhase::notRequested:
        break;
    }
    // Reached for notRequested through the break, and it also gives the function a result for a
    // value outside the listed cases.
    return std::string(texts.notRequested);
}

const std::vector<std::string_view>& manualSteps(PermissionGuideKind kind)
{
    // Shared by both lists as their first step, because the later steps are of use only once the
    // session is the right one.
    static constexpr std::string_view x11Session =
        "Make sure this is an X11 session: on the login screen, choose the session marked X11 or Xorg. In a Wayland "
        "session the helpers cannot see the keyboard or move windows.";
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid and repeated calls allocate nothing.
    static const std::vector<std::string_view> inputAndWindowControl{
        x11Session,
        "Run xdpyinfo in a terminal: the extensions it lists must include XInputExtension and XTEST, which Xorg "
        "offers.",
        "The helpers look when they start: in a session that offers both, click Check Again and the status turns "
        "green.",
    };
    // Both lists quote "Check Again", the title primaryButton() gives the request button in the
    // missingFromSession phase. Rename the button and these steps together, or they point at a
    // button that is not there.
    static const std::vector<std::string_view> screenCapture{
        x11Session,
        "Under XWayland the helper reads only X11 windows; native Wayland windows stay black.",
        "Click Check Again: while the Window Helper still cannot read the display, Tervalin starts it again, and the "
        "status turns green once it can.",
    };
    return kind == PermissionGuideKind::accessibility ? inputAndWindowControl : screenCapture;
}

} // namespace tervalin::input_settings
