// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/ReservedEdge/ReservedEdgePass.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Snapping/SnapDisplays.h"
#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Geometry/TaskbarLayout.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <string>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::TaskbarLayout;
using vantrel::core::TaskbarPosition;

namespace {

// Moves the focused window off the strip reserved for the taskbar once it has come to rest there.
// A run looks at one window, drops out early where nothing needs correcting, and otherwise goes
// from noticing the overlap to waiting for the window to settle to setting a new frame. Two pieces
// of state link the runs: the frames observed per window with the time they were first seen, and
// the last correction made. Whether a correction took effect is learned only from the window's
// frame in a later run, so the steps depend on run being called again after an outcome other than
// settled.
double intersectionArea(const Rect& a, const Rect& b)
{
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // Both sides are tested because two negative ones, from frames apart in both directions, would
    // multiply to a positive area.
    return width > 0 && height > 0 ? width * height : 0;
}

// The display the window lies on most; earlier displays win ties.
const platform::DisplayScreen* displayOf(const Rect& frame, const std::vector<platform::DisplayScreen>& screens)
{
    const platform::DisplayScreen* chosen = nullptr;
    double chosenArea = 0;
    for (const auto& screen : screens) {
        const double area = intersectionArea(frame, screenRect(screen.frame));
        if (!chosen || area > chosenArea) {
            chosen = &screen;
            chosenArea = area;
        }
    }
    // A window that lies on no display, or only touches one, gets null. The pointer leads into the
    // caller's list and is good only as long as that list.
    return chosen && chosenArea > 0 ? chosen : nullptr;
}

// Gives the side of the usable area that borders the strip. The vertical axis grows upwards here,
// so a strip at the bottom ends at the lowest usable y.
double reservedEdge(const Rect& usable, TaskbarPosition position)
{
    switch (position) {
    case TaskbarPosition::bottom: return usable.minY();
    case TaskbarPosition::left: return usable.minX();
    case TaskbarPosition::right: return usable.maxX();
    }
    return usable.minY();
}

// How far the window reaches past the reserved edge into the strip.
double overlapOf(const Rect& frame, double edge, TaskbarPosition position)
{
    // With a bottom strip 48 high on a display starting at 0, the edge is 48 and a window whose
    // lowest y is 0 overlaps by 48. A window clear of the strip gives zero or less.
    switch (position) {
    case TaskbarPosition::bottom: return edge - frame.minY();
    case TaskbarPosition::left: return edge - frame.minX();
    case TaskbarPosition::right: return frame.maxX() - edge;
    }
    return 0;
}

// Cuts the fraction off towards zero, so 47.9 is logged as 47; the values are used in log lines
// only.
std::string whole(double value) { return std::to_string(static_cast<long>(value)); }

const platform::Logger& log() { return vantrel::core::VantrelLogger::windowAgent(); }

} // namespace

ReservedEdgePass::Outcome ReservedEdgePass::run(const std::vector<platform::DisplayScreen>& screens)
{
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.taskbar.enabled)
        return Outcome::settled;
    const auto& backends = controller_.backends();
    auto& access = controller_.accessibility();
    const auto window = access.focusedWindow();
    if (!window)
        return Outcome::settled;
    const Rect& frame = window->frame;
    // Somewhere else than where the last correction left it or found it:
    // the window has moved, so corrections start over.
    if (lastCorrection_ && lastCorrection_->windowID == window->windowID &&
        !framesMatch(frame, lastCorrection_->source, restTolerance) &&
        !framesMatch(frame, lastCorrection_->corrected, restTolerance))
        lastCorrection_.reset();

    const auto* screen = displayOf(frame, screens);
    if (!screen)
        return Outcome::settled;
    const auto displayID = DisplayLookup::displayIDString(*screen);
    if (!displayID)
        return Outcome::settled;
    const auto available = availableDisplayIDs(screens);
    const auto stripDisplays = TaskbarLayout::displayIDs(config, available);
    // A display without a strip has no edge to keep free.
    if (std::find(stripDisplays.begin(), stripDisplays.end(), *displayID) == stripDisplays.end())
        return Outcome::settled;
    const Rect screenFrame = screenRect(screen->frame);
    const Rect visibleFrame = screenRect(screen->visibleFrame);
    const Rect usable = usableFrameOf(*screen, *displayID, config, available);
    const auto position = config.taskbar.position;

    // Has to come before the overlap test: a window filling the whole display also covers the
    // strip and would otherwise be pushed out of it.
    if (framesMatch(frame, screenFrame, fullScreenTolerance))
        return Outcome::settled;
    const double edge = reservedEdge(usable, position);
    const double overlap = overlapOf(frame, edge, position);
    // Forgetting the observation makes a later overlap settle from the start. The last correction
    // is kept, so a window that springs back to its old place is still recognised as a repeat.
    if (overlap <= overlapAllowance) {
        observed_.erase(window->windowID);
        return Outcome::settled;
    }
    const bool bottom = position == TaskbarPosition::bottom;
    const double extent = bottom ? frame.height() : frame.width();
    const double visibleExtent = bottom ? visibleFrame.height() : visibleFrame.width();
    // Measured across the strip: height for a bottom strip, width for one at the side. Windows
    // below the larger of the two limits may stay over the strip.
    if (extent < std::max(visibleExtent * smallWindowShare, smallWindowMinimumExtent))
        return Outcome::settled;
    // The user may be dragging it. Asked only about a window the look would
    // correct: a look at a desktop where nothing lies over the strip asks
    // nothing of the pointer.
    if (backends.pointer.pressedMouseButtons() != 0)
        return Outcome::waiting;

    // The frame must have been seen in the same place by an earlier run, so the first sight of an
    // overlap does not lead to a correction.
    if (!atRest(window->windowID, frame, overlap))
        return lookAgain(window->windowID, frame);
    const auto now = backends.scheduler.uptime();
    int tries = 1;
    if (lastCorrection_ && lastCorrection_->windowID == window->windowID &&
        framesMatch(frame, lastCorrection_->source, restTolerance)) {
        // Back where the last correction found it: not taken (yet).
        if (now - lastCorrection_->madeAt < retryWait(lastCorrection_->tries))
            return Outcome::waiting;
        // Counting on from the last attempt lengthens the next wait, so a window that refuses its
        // new frame is asked less and less often, down to a fixed rate.
        tries = lastCorrection_->tries + 1;
    }

    const Rect corrected = TaskbarLayout::correctedWindowFrame(frame, edge, position);
    // Without this, a correction that changes next to nothing would be sent again and again.
    if (framesMatch(corrected, frame, correctionTolerance))
        return Outcome::settled;
    // Stores the frame found and the frame asked for, since the next run tells a refused
    // correction from a window moved elsewhere by comparing with both.
    lastCorrection_ = Correction{window->windowID, frame, corrected, now, tries};
    log().info("RESV correct wid=" + std::to_string(window->windowID) + " fromY=" + whole(frame.minY()) +
               " toY=" + whole(corrected.minY()));
    access.setFrame(corrected, window->element);
    // Noted as if the window were already there. If it is still in the old place next time, the
    // frames differ and the settling time starts anew, in addition to the retry wait.
    observed_[window->windowID] = {corrected, now};
    return Outcome::waiting;
}

// The wait doubles with each try: tries 1, 2 and 3 give one, two and four times the first wait, up
// to the longest. The loop stops once that is reached, so a high count cannot overflow the
// duration.
platform::Duration ReservedEdgePass::retryWait(int tries)
{
    platform::Duration wait = firstRetryWait;
    for (int index = 1; index < tries && wait < longestRetryWait; ++index)
        wait *= 2;
    return std::min(wait, longestRetryWait);
}

bool ReservedEdgePass::atRest(std::uint32_t windowID, const Rect& frame, double overlap)
{
    const auto now = controller_.backends().scheduler.uptime();
    const auto found = observed_.find(windowID);
    if (found == observed_.end()) {
        log().info("RESV detect wid=" + std::to_string(windowID) + " minY=" + whole(frame.minY()) +
                   " h=" + whole(frame.height()) + " overlap=" + whole(overlap));
        observed_[windowID] = {frame, now};
        return false;
    }
    // Compared with the frame first noted, not with that of the last look, so a slow drift adds up
    // until it passes the tolerance and restarts the clock.
    if (!framesMatch(found->second.frame, frame, restTolerance)) {
        found->second = {frame, now};
        return false;
    }
    return now - found->second.since >= settleInterval;
}

ReservedEdgePass::Outcome ReservedEdgePass::lookAgain(std::uint32_t windowID, const Rect& frame)
{
    log().info("RESV wait wid=" + std::to_string(windowID) + " minY=" + whole(frame.minY()) +
               " h=" + whole(frame.height()));
    // Entries of windows not seen clear of the strip again would otherwise pile up. Only the
    // current window keeps its settling time; the others start over. Its entry exists because
    // atRest has just found or added it, and it is copied before the map is replaced.
    if (observed_.size() > observedLimit) {
        const auto kept = observed_.at(windowID);
        observed_ = {{windowID, kept}};
    }
    return Outcome::lookAgain;
}

} // namespace tervalin::window_agent
