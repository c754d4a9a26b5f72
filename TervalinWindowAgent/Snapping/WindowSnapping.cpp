// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Snapping/SnapDisplays.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "VantrelCore/Geometry/SnapGeometry.h"

#include <type_traits>
#include <variant>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::SnapKeyboardAction;
using vantrel::core::SnapScreenGeometry;
using vantrel::core::SnapZone;

namespace {

// Any way of snapping a window that a key can reach.
bool keyboardSnappingOn(const vantrel::core::VantrelConfig& config)
{
    const auto& snapping = config.snapping;
    return config.windowsMode && (snapping.edgeSnap || snapping.cornerSnap || snapping.dragTopMaximize ||
                                  snapping.snapLayouts || snapping.crossDisplayMove);
}

} // namespace

bool WindowSnapping::snapFocusedWindow(vantrel::core::SnapTilingDirection direction, bool moveAcrossDisplay)
{
    // One copy of the configuration serves the whole key press, so the gate, the decision and the
    // gap agree even if the settings change meanwhile.
    const auto config = controller_.currentConfig();
    if (!keyboardSnappingOn(config))
        return false;
    const auto window = controller_.accessibility().focusedWindow();
    if (!window)
        return false;
    // These displays are used both to choose the action and to turn its zone into a frame, so a
    // zone's screenID is looked up in the same list it was chosen from.
    const auto screens = snapScreenGeometries();
    const auto gap = config.snapping.gap;
    const auto action = vantrel::core::keyboardSnapAction(direction, window->frame, screens, config.snapping, gap,
                                                          moveAcrossDisplay);
    if (!action)
        return false;
    return std::visit(
        [&](const auto& decided) -> bool {
            using Decided = std::decay_t<decltype(decided)>;
            // The choice has to be made at compile time, because the alternatives have different
            // members: zone exists on Snap and frame on Move. Whatever is neither of these falls
            // into the last branch, so a new alternative using no other members would compile and
            // act as a restore.
            if constexpr (std::is_same_v<Decided, SnapKeyboardAction::Snap>) {
                return snapIntoZone(*window, decided.zone, screens, gap);
            } else if constexpr (std::is_same_v<Decided, SnapKeyboardAction::Move>) {
                // Posted before the frame is written, so the offer ends even when the application
                // refuses the move.
                controller_.snapAssist().postDismissal();
                return recordPreSnapFrameAndSetFrame(*window, decided.frame);
            } else {
                // The offer ends here too when the window has no pre-snap frame and restore()
                // returns false.
                controller_.snapAssist().postDismissal();
                return restore(*window);
            }
        },
        action->value);
}

bool WindowSnapping::snapFocusedWindow(const SnapZone& zone)
{
    const auto window = controller_.accessibility().focusedWindow();
    if (!window)
        return false;
    return snapIntoZone(*window, zone, snapScreenGeometries(), controller_.currentConfig().snapping.gap);
}

std::vector<SnapScreenGeometry> WindowSnapping::snapScreenGeometries() const
{
    return window_agent::snapScreenGeometries(controller_.backends().displays.screens(), controller_.currentConfig());
}

Rect WindowSnapping::clampedSnapFrame(vantrel::core::SnapRegion region, const platform::AccessibilityElement& window,
                                      const Rect& zoneFrame, const Rect& bounds) const
{
    return fittedSnapFrame(region, sizeLimits(window), zoneFrame, bounds);
}

std::optional<Rect> WindowSnapping::preSnapFrame(std::uint32_t windowID) const
{
    const auto found = preSnapFrames_.find(windowID);
    if (found == preSnapFrames_.end())
        return std::nullopt;
    return found->second;
}

bool WindowSnapping::snapIntoZone(const FocusedWindow& window, const SnapZone& zone,
                                  const std::vector<SnapScreenGeometry>& screens, std::int64_t gap)
{
    // A zone without a frame on these displays ends the snap before anything is recorded or
    // written.
    const auto zoneFrame = vantrel::core::frameForSnapZone(zone, screens, gap);
    if (!zoneFrame)
        return false;
    // Taken with the same displays and gap as the zone frame, so that the fitting compares like
    // with like.
    const Rect bounds = snapZoneBounds(zone.screenID, screens, gap);
    // On a refusal the pre-snap record stays but no offer is made, since the other half would be
    // offered beside a window that is not in its zone.
    if (!recordPreSnapFrameAndSetFrame(window, clampedSnapFrame(zone.region, window.element, *zoneFrame, bounds)))
        return false;
    controller_.snapAssist().offerSnapAssist(zone, window.windowID);
    return true;
}

bool WindowSnapping::recordPreSnapFrameAndSetFrame(std::uint32_t windowID, const Rect& current,
                                                   const platform::AccessibilityElement& window, const Rect& frame)
{
    // try_emplace leaves an existing entry alone. A window at x = 100 that is snapped left and
    // then right passes its left-half frame as `current` the second time, yet the record still
    // says x = 100.
    preSnapFrames_.try_emplace(windowID, current);
    return controller_.accessibility().setFrame(frame, window);
}

// The record goes before the frame is written, so it is gone even when the
// application refuses the frame.
bool WindowSnapping::restore(const FocusedWindow& window)
{
    const auto found = preSnapFrames_.find(window.windowID);
    if (found == preSnapFrames_.end())
        return false;
    // Copied out first, because erasing the entry invalidates `found`. With the entry gone, the
    // next snap records a fresh frame.
    const Rect frame = found->second;
    preSnapFrames_.erase(found);
    return controller_.accessibility().setFrame(frame, window.element);
}

WindowSizeLimits WindowSnapping::sizeLimits(const platform::AccessibilityElement& window) const
{
    auto& access = controller_.accessibility();
    // Each limit is asked for separately, and one the application does not report keeps the
    // default of WindowSizeLimits.
    WindowSizeLimits limits;
    if (const auto minimum = access.size(window, platform::AccessibilityAttribute::minimumSize))
        limits.minimum = {minimum->width, minimum->height};
    if (const auto maximum = access.size(window, platform::AccessibilityAttribute::maximumSize))
        limits.maximum = vantrel::core::Size{maximum->width, maximum->height};
    return limits;
}

} // namespace tervalin::window_agent
