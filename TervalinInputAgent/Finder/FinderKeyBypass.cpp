// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Finder/FinderKeyBypass.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"
#include "VantrelCore/Input/KeyCode.h"

#include <algorithm>
#include <array>
#include <string>

namespace tervalin::input_agent {

using platform::AccessibilityAttribute;
using platform::AccessibilityElement;
using platform::InputEventField;
using vantrel::core::KeyCode;

namespace {

// Decides whether a key press in Finder belongs to a text field and so has to stay as it is.
// accepts() goes from cheap to costly: first the configuration, then the key code, and only then
// the Accessibility queries for the role of the focused element. A role from this list counts as
// text, and that answer is remembered for a moment.
constexpr std::array<std::string_view, 4> textRoles{"AXTextField", "AXTextArea", "AXComboBox", "AXSearchField"};

bool isCandidate(std::int64_t keyCode, const vantrel::core::FinderConfig& finder)
{
    // Return and F2 share one option, Forward Delete has its own; a key whose option is off is not
    // remapped, so it needs no query.
    if (keyCode == KeyCode::returnKey || keyCode == KeyCode::f2)
        return finder.f2RenameEnterOpen;
    if (keyCode == KeyCode::forwardDelete)
        return finder.deleteToTrash;
    return false;
}

} // namespace

FinderKeyBypass::FinderKeyBypass(platform::Scheduler& clock, platform::Workspace& workspace,
                                 platform::Accessibility& accessibility)
    : clock_(clock), workspace_(workspace), accessibility_(accessibility)
{
}

bool FinderKeyBypass::accepts(const platform::InputEvent& event, const vantrel::core::EffectiveConfig& cfg)
{
    if (!cfg.allowsTransforms() || cfg.frontmostBundleID != finderBundleID)
        return false;
    if (!isCandidate(event.integerValueField(InputEventField::keyboardEventKeycode), cfg.finder))
        return false;
    // An undecided answer counts as text, so a failed or timed-out query leaves the key unchanged.
    return finderFocusedElementIsText().value_or(true);
}

std::optional<bool> FinderKeyBypass::finderFocusedElementIsText()
{
    // Skips the frontmost check as well as the queries. The initial minimum value lies in the
    // past, so the first call does ask.
    if (textFocusValidUntil_ > clock_.uptime())
        return true;

    // The configuration's frontmost application may lag behind the desktop's.
    const auto frontmost = workspace_.frontmostApplication();
    if (!frontmost || frontmost->bundleIdentifier != finderBundleID)
        return std::nullopt;

    const auto finder = accessibility_.applicationElement(frontmost->processIdentifier);
    accessibility_.setMessagingTimeout(finder, focusQueryTimeout);
    const auto focused =
        platform::readAttribute<AccessibilityElement>(accessibility_, finder, AccessibilityAttribute::focusedUIElement);
    if (!focused)
        return std::nullopt;
    // A timeout belongs to the handle it was set on, and the focused element
    // comes as a new one.
    accessibility_.setMessagingTimeout(*focused, focusQueryTimeout);
    const auto role = platform::readAttribute<std::string>(accessibility_, *focused, AccessibilityAttribute::role);
    if (!role)
        return std::nullopt;

    const bool isText = std::find(textRoles.begin(), textRoles.end(), *role) != textRoles.end();
    // Only a yes is remembered: found at 10.00 s, it holds until 10.04 s. After a no, the next key
    // asks again.
    if (isText)
        textFocusValidUntil_ = clock_.uptime() + textFocusMemory;
    return isText;
}

} // namespace tervalin::input_agent
