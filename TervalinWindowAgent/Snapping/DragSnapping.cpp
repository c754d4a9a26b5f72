// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/DragSnapping.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Snapping/SnapFrameFitting.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Geometry/SnapGeometry.h"

#include <utility>

namespace tervalin::window_agent {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::SnapZone;

namespace {

// Carries a title-bar drag back and forth between two queues: the window and pointer are read
// inside actions on the Accessibility queue, and the result is posted to the main thread, which
// shows or hides the outline. Where window work follows, the main thread submits a further action
// for it. The reply is moved along this chain to the step that knows the answer. Between an update
// and the commit the zone is kept by the outline alone, so a commit has to pass through the main
// thread to learn it.
bool dragSnappingOn(const vantrel::core::VantrelConfig& config)
{
    const auto& snapping = config.snapping;
    return config.windowsMode && (snapping.edgeSnap || snapping.cornerSnap || snapping.dragTopMaximize);
}

constexpr auto feature = &WindowAgentController::dragSnapping;

} // namespace

void DragSnapping::updateSnapPreview(vantrel::ipc::BoolReply reply)
{
    const auto weak = controller_.weak_from_this();
    // Moves the reply away, so it can serve one call only; each early exit below returns with it.
    auto hide = [&] {
        controller_.runOnMain(whileAlive(weak, feature, [reply = std::move(reply)](DragSnapping& drag) mutable {
            drag.hideSnapPreview(std::move(reply));
        }));
    };
    const auto config = controller_.currentConfig();
    if (!dragSnappingOn(config))
        return hide();
    const auto window = controller_.accessibility().focusedWindow();
    if (!window)
        return hide();
    const auto pointer = pointerOnTitleBand(window->frame);
    if (!pointer)
        return hide();

    auto& snapping = controller_.snapping();
    const auto screens = snapping.snapScreenGeometries();
    const auto gap = config.snapping.gap;
    const auto zone = vantrel::core::snapZoneForPointer(*pointer, screens, config.snapping, activationInset);
    // Stays empty when the pointer is in no zone or the zone yields no frame; showSnapPreview
    // treats both as being away from every zone.
    std::optional<Rect> frame;
    if (zone) {
        if (const auto zoneFrame = vantrel::core::frameForSnapZone(*zone, screens, gap))
            frame = snapping.clampedSnapFrame(zone->region, window->element, *zoneFrame,
                                              snapZoneBounds(zone->screenID, screens, gap));
    }
    // The generation of this action travels along, so the main thread can tell whether a
    // configuration change came in between.
    controller_.runOnMain(whileAlive(weak, feature,
                                     [generation = controller_.runningActionGeneration(), zone, frame,
                                      reply = std::move(reply)](DragSnapping& drag) mutable {
                                         drag.showSnapPreview(generation, zone, frame, std::move(reply));
                                     }));
}

void DragSnapping::commitSnapPreview(vantrel::ipc::BoolReply reply)
{
    const auto weak = controller_.weak_from_this();
    // With snapping switched off since the last update, the outline still has to go, and the
    // commit answers false.
    if (!dragSnappingOn(controller_.currentConfig())) {
        controller_.runOnMain(whileAlive(weak, feature, [reply = std::move(reply)](DragSnapping& drag) mutable {
            drag.hideSnapPreview(std::move(reply));
        }));
        return;
    }
    controller_.runOnMain(whileAlive(weak, feature, [reply = std::move(reply)](DragSnapping& drag) mutable {
        drag.finishSnapPreview(std::move(reply));
    }));
}

// Acts only on a window with a recorded pre-snap frame that the pointer still holds, so an
// ordinary drag of an unsnapped window ends here with false.
bool DragSnapping::restoreDragAway()
{
    const auto window = controller_.accessibility().focusedWindow();
    if (!window)
        return false;
    auto& snapping = controller_.snapping();
    const auto recorded = snapping.preSnapFrame(window->windowID);
    if (!recorded || !pointerOnTitleBand(window->frame))
        return false;
    const Rect frame = vantrel::core::dragAwayRestoreFrame(*recorded, window->frame, snapping.snapScreenGeometries());
    if (!controller_.accessibility().setFrame(frame, window->element))
        return false;
    // Forgotten only after the frame was set: a refused move keeps the record, and a later update
    // can try again.
    snapping.forgetPreSnapFrame(window->windowID);
    controller_.snapAssist().postDismissal();
    return true;
}

// Focus and pointer are read anew, because both may have changed since the outline was drawn; a
// window no longer held by its title band is not snapped.
bool DragSnapping::applySnapPreview(const SnapZone& zone)
{
    const auto window = controller_.accessibility().focusedWindow();
    if (!window || !pointerOnTitleBand(window->frame))
        return false;
    return controller_.snapping().snapFocusedWindow(zone);
}

void DragSnapping::hideSnapPreview(vantrel::ipc::BoolReply reply)
{
    outline_.hide();
    reply(false);
}

// The location is turned into Cocoa coordinates, where y grows upwards, so the band lies just
// below maxY: for a window from y 100 to 700 it starts at 656. The zero-sized rectangle serves
// only to convert a single point.
std::optional<Point> DragSnapping::pointerOnTitleBand(const Rect& windowFrame) const
{
    const auto location = controller_.backends().pointer.location();
    if (!location)
        return std::nullopt;
    const auto converter = vantrel::core::DisplayCoordinateConverter::of(controller_.backends().displays.space());
    const Point pointer = converter.cocoaFrame(Rect(location->x, location->y, 0, 0)).origin;
    if (!windowFrame.contains(pointer) || pointer.y < windowFrame.maxY() - titleBandHeight)
        return std::nullopt;
    return pointer;
}

void DragSnapping::showSnapPreview(std::uint64_t generation, const std::optional<SnapZone>& zone,
                                   const std::optional<Rect>& frame, vantrel::ipc::BoolReply reply)
{
    // A stale update answers false and leaves the outline untouched.
    if (generation != controller_.actionGeneration() || !controller_.currentConfig().windowsMode)
        return reply(false);
    if (zone && frame) {
        outline_.show(*zone, *frame, controller_.backends().displays.space());
        return reply(true);
    }
    outline_.hide();
    // The restore reads and moves a window, which belongs on the Accessibility queue; the reply
    // goes with it and reports whether the window went back.
    controller_.submitAction("RestoreDragAway", whileAlive(controller_.weak_from_this(), feature,
                                                           [reply = std::move(reply)](DragSnapping& drag) {
                                                               reply(drag.restoreDragAway());
                                                           }));
}

void DragSnapping::finishSnapPreview(vantrel::ipc::BoolReply reply)
{
    // Hiding hands back the zone that was outlined. Without one there is nothing to commit, and no
    // action is submitted.
    const auto zone = outline_.hide();
    if (!zone)
        return reply(false);
    controller_.submitAction("ApplySnapPreview",
                             whileAlive(controller_.weak_from_this(), feature,
                                        [zone = *zone, reply = std::move(reply)](DragSnapping& drag) {
                                            reply(drag.applySnapPreview(zone));
                                        }));
}

} // namespace tervalin::window_agent
