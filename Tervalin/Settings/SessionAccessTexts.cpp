// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/SessionAccessTexts.h"

namespace tervalin::settings {

using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

namespace {

// One row per card. On X11 the keyboard watch (Input Monitoring) comes
// with the same XInput 2.2 as the rest of input and window control, so it
// reads as that.
struct AccessTexts {
    std::string_view title;
    std::string_view purpose;
    // The first half of the card's message; one of the three texts below follows it after a space.
    std::string_view uses;
    std::string_view available;
    std::string_view notChecked;
    std::string_view missing;
};

constexpr AccessTexts inputAndWindowControl{
    "Input and window control",
    "Powers Ctrl shortcuts, Alt-Tab, scrolling, and window control, through the X server's XInput 2.2 and XTest.",
    "Tervalin's helpers watch the keyboard through XInput 2, send the keys they rewrite through the X server's "
    "XTest, and move windows through the window manager.",
    "This session offers both; there is nothing to grant.",
    "The helpers check for both when they start.",
    "This session does not offer both: log in to an X11 session with Xorg.",
};
constexpr AccessTexts screenCapture{
    "Screen capture",
    "Powers live window previews in Alt-Tab, read from the X display.",
    "Alt-Tab thumbnails and taskbar previews are read from the X display, which every program on it may read.",
    "This display can be captured; there is nothing to grant.",
    "Tervalin Window Helper checks that it can read the display when it starts.",
    "Tervalin cannot read this display.",
};

// Two permission kinds share one row of texts. The result refers to a constant with static
// storage, so the views that the title and purpose functions pass on stay valid for the whole run.
const AccessTexts& textsOf(VantrelPermission permission)
{
    switch (permission) {
    case VantrelPermission::accessibility:
    case VantrelPermission::inputMonitoring:
        return inputAndWindowControl;
    case VantrelPermission::screenRecording:
        // Leaves the switch so that the return below also serves a value outside the enumeration;
        // the function then returns on every path.
        break;
    }
    return screenCapture;
}

} // namespace

SessionAccess sessionAccess(PermissionGrantStatus status, std::optional<bool> reported)
{
    // A granted status settles the answer before the report is looked at: granted together with a
    // report of false still gives available.
    if (status == PermissionGrantStatus::granted)
        return SessionAccess::available;
    // An empty optional compares unequal to false, so only a definite no gives missing. A report
    // of true without a granted status also stays at not checked.
    return reported == false ? SessionAccess::missing : SessionAccess::notChecked;
}

std::string_view sessionAccessTitle(VantrelPermission permission) { return textsOf(permission).title; }

std::string_view sessionAccessPurpose(VantrelPermission permission) { return textsOf(permission).purpose; }

std::string sessionAccessMessage(VantrelPermission permission, SessionAccess access)
{
    const AccessTexts& texts = textsOf(permission);
    // Not checked is the starting value, so an access value that matches neither test below still
    // gets a complete message.
    std::string_view standing = texts.notChecked;
    if (access == SessionAccess::available)
        standing = texts.available;
    else if (access == SessionAccess::missing)
        standing = texts.missing;
    // The two halves are views of separate literals, so joining them needs a new string; the other
    // functions can hand out views.
    return std::string(texts.uses) + " " + std::string(standing);
}

std::string_view sessionAccessLabel(SessionAccess access)
{
    switch (access) {
    case SessionAccess::available:
        return "On";
    case SessionAccess::notChecked:
        return "Not checked";
    case SessionAccess::missing:
        break;
    }
    return "Missing";
}

std::string_view sessionAccessAction(SessionAccess access)
{
    switch (access) {
    case SessionAccess::available:
        // The empty view is how a caller learns that there is no button to show.
        return {};
    case SessionAccess::notChecked:
        return "Check Now";
    case SessionAccess::missing:
        break;
    }
    return "What to Check";
}

} // namespace tervalin::settings
