// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Inventory/ScreenSpace.h"
#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Snapping/SnapPanelPlacement.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include <algorithm>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::SnapScreenGeometry;

namespace {

// Shows one panel of zone buttons and turns a pressed button into a snap. A request starts on the
// main thread, goes through an action in which prepare reads the configuration and the focused
// window, and returns to the main thread, where present shows the panel. The action's generation
// travels along so that an overtaken request is dropped. The monitors and the presentation change
// together: present sets both, hideSnapLayouts clears both.
constexpr auto feature = &WindowAgentController::snapLayouts;

// The display holding the window's centre; else the main one, when
// snapping can name it; else "main", which no zone lies on.
std::string snapScreenID(const Rect& windowFrame, const std::vector<SnapScreenGeometry>& screens,
                         const platform::DisplayList& displays)
{
    for (const auto& screen : screens) {
        if (screen.frame.contains(windowFrame.center()))
            return screen.id;
    }
    if (const auto main = displays.mainScreen()) {
        const auto id = DisplayLookup::displayIDString(*main);
        // An empty id equals no screen's name, so this is then false; id is still tested below
        // before it is dereferenced.
        const bool snappable = std::any_of(screens.begin(), screens.end(),
                                           [&](const SnapScreenGeometry& screen) { return screen.id == id; });
        if (id && snappable)
            return *id;
    }
    return "main";
}

} // namespace

// The monitors take their references from the controller's backends here, so the controller must
// have those ready before it builds this object.
SnapLayouts::SnapLayouts(WindowAgentController& controller)
    : controller_(controller), monitors_(controller.backends())
{
}

void SnapLayouts::showSnapLayouts(vantrel::ipc::BoolReply reply)
{
    // Closing needs no focused window, so it is answered at once without an action.
    if (isVisible()) {
        hideSnapLayouts();
        return reply(true);
    }
    // The lambda is mutable because it passes its reply on by moving it, so it is good for one
    // run.
    controller_.submitAction("ShowSnapLayouts", [&controller = controller_, reply = std::move(reply)]() mutable {
        controller.snapLayouts().prepare(std::move(reply));
    });
}

// On the Accessibility queue.
void SnapLayouts::prepare(vantrel::ipc::BoolReply reply)
{
    const auto weak = controller_.weak_from_this();
    // Moves the reply out of this call, so it can be used only once; each use below returns
    // straight away.
    const auto refuse = [&] {
        controller_.runOnMain(whileAlive(weak, feature, [reply = std::move(reply)](SnapLayouts& layouts) {
            layouts.hideSnapLayouts();
            reply(false);
        }));
    };
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.snapping.snapLayouts)
        return refuse();
    const auto window = controller_.accessibility().focusedWindow();
    if (!window)
        return refuse();
    auto screenID = snapScreenID(window->frame, controller_.snapping().snapScreenGeometries(),
                                 controller_.backends().displays);
    // The generation is read here, while the action is still running. present compares it with the
    // controller's current one, and a difference means the request was overtaken on its way to the
    // main thread.
    controller_.runOnMain(whileAlive(weak, feature,
                                     [generation = controller_.runningActionGeneration(), screenID = std::move(screenID),
                                      frame = window->frame, reply = std::move(reply)](SnapLayouts& layouts) {
                                         layouts.present(generation, screenID, frame, reply);
                                     }));
}

void SnapLayouts::present(std::uint64_t generation, const std::string& screenID, const Rect& windowFrame,
                          const vantrel::ipc::BoolReply& reply)
{
    // Windows mode is read afresh, as it may have changed since prepare looked. A refusal here
    // leaves a panel already shown as it is.
    if (generation != controller_.actionGeneration() || !controller_.currentConfig().windowsMode)
        return reply(false);
    // A later request's panel replaces an earlier one.
    monitors_.remove();
    // placedFrame reckons with y growing upwards, while the presentation and the pointer count
    // from the top left, so the frame is converted once and the same rectangle serves both.
    const Rect geometry = panelGeometry(placedFrame(windowFrame), controller_.backends().displays);
    presentation_.set(SnapLayoutsPresentation{.id = nextPresentationID_++, .screenID = screenID, .frame = geometry});
    monitors_.install(geometry, [this] { hideSnapLayouts(); });
    reply(true);
}

// Centred over the window, its top 12 points below the window's.
Rect SnapLayouts::placedFrame(const Rect& windowFrame) const
{
    // The inset is in points and is scaled to pixels. For a panel of 748 by 520 pixels at scale 2,
    // over a window with midX 1000 and maxY 900, the origin is 626, 356; the panel's top is then
    // at 876, 24 pixels below the window's.
    return snapPanelFrame(
        panelSize,
        [&windowFrame](vantrel::core::Size pixels, double scale) {
            return vantrel::core::Point{windowFrame.midX() - pixels.width / 2,
                                        windowFrame.maxY() - pixels.height - inset * scale};
        },
        windowFrame, controller_.backends().displays);
}

// Taken as a copy: the display's name may be the shown panel's own, which
// goes first.
void SnapLayouts::applySnapLayout(std::string screenID, vantrel::core::SnapRegion region)
{
    hideSnapLayouts();
    // The snap gates itself: its frame write refuses while Windows mode is
    // off. What it comes to is told to nobody.
    controller_.submitAction("ApplySnapLayout",
                             [&controller = controller_, zone = vantrel::core::SnapZone{std::move(screenID), region}] {
                                 controller.snapping().snapFocusedWindow(zone);
                             });
}

void SnapLayouts::hideSnapLayouts()
{
    // When a monitor is what led here, dismissNow has already moved the callback out of the
    // monitors, so removing them does not destroy the function still running.
    monitors_.remove();
    if (presentation_.get())
        presentation_.set(std::nullopt);
}

} // namespace tervalin::window_agent
