// SPDX-License-Identifier: GPL-3.0-or-later
// The strip controller's tray panel, opened by a strip's clock, and the
// dismissal of the window agent's hover preview.

#include "Tervalin/Taskbar/TaskbarStripController.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "VantrelCore/Geometry/ScreenPoints.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

using vantrel::core::TaskbarLayout;

namespace {

// Within this, a reported height changes nothing on screen.
constexpr double frameTolerance = 0.5;

// The tray's monitor of the application's own windows hears presses only, so a scroll or a drag
// there leaves the tray open.
constexpr std::uint32_t presses = MonitoredEventKinds::buttonDown;
// The hover preview is dismissed more readily than the tray: a drag or a scroll outside the strips
// hides it too.
constexpr std::uint32_t pressesDragsAndScrolls =
    MonitoredEventKinds::buttonDown | MonitoredEventKinds::buttonDrag | MonitoredEventKinds::scrollWheel;

} // namespace

// Opens the tray, moves it to another display or closes it. The panel is made on first use and
// kept, so later openings only lay it out again and order it front; the two monitors live only
// while it is meant to be up.
void TaskbarStripController::showTrayPanel(const std::string& displayID)
{
    // A second press on the same strip's clock closes the tray; a press on
    // another strip's moves it there.
    if (trayPanel_ && trayPanel_->isVisible() && trayDisplayID_ == displayID) {
        hideTrayPanel();
        return;
    }
    // Set before the layout, which finds the screen to use from this identifier.
    trayDisplayID_ = displayID;
    if (actions_.startRuntime)
        actions_.startRuntime();
    if (!trayPanel_)
        trayPanel_ = s_.panels.makeTrayPanel();
    layoutTrayPanel();
    trayPanel_->orderFront();

    // A move from one display to another arrives here without passing hideTrayPanel, so the
    // earlier opening's monitors are dropped before new ones are added.
    removeTrayMonitors();
    // Presses inside the application include those in the tray itself and on the strips, hence the
    // check before hiding.
    trayLocalEventMonitor_ = s_.monitors.addLocalMonitor(presses, lifetime_.guard([this](const MonitoredEvent& event) {
        if (shouldDismissTray(event))
            hideTrayPanel();
    }));
    // This monitor hears presses in other applications only, so there is no window to compare and
    // the tray always closes.
    trayGlobalEventMonitor_ = s_.monitors.addGlobalMonitor(lifetime_.guard([this] { schedule([this] { hideTrayPanel(); }); }));
}

// Hides the panel but keeps it, and its adopted height, for the next opening. The display
// identifier is cleared here, so a caller that still needs it must copy it first.
void TaskbarStripController::hideTrayPanel()
{
    if (trayPanel_)
        trayPanel_->orderOut();
    trayDisplayID_.reset();
    removeTrayMonitors();
}

void TaskbarStripController::removeTrayMonitors()
{
    trayLocalEventMonitor_.cancel();
    trayGlobalEventMonitor_.cancel();
}

// The tallest tray the screen takes, in points. The frame is in pixels, so it is divided by the
// scale before the margin comes off: 2160 pixels at scale 2 count as 1080 points. On a very low
// screen the floor wins.
double TaskbarStripController::trayCeiling(const TaskbarScreen& screen) const
{
    return std::max(screen.frame.height() / screen.scale - trayScreenMargin, trayCeilingFloor);
}

void TaskbarStripController::layoutTrayPanel()
{
    if (!trayPanel_)
        return;
    const auto where = screen(trayDisplayID_);
    if (!where)
        return;
    // A new flyout every time: it starts afresh (the calendar on this month).
    trayPanel_->setContent(trayContentActions());
    // The default stands in until a flyout has reported its height. Later openings start from the
    // last adopted height, limited again because this screen may be lower than the previous one.
    const double height = std::min(trayCeiling(*where), trayPanelHeight_.value_or(defaultTrayHeight));
    trayPanel_->setFrame(trayPanelFrame(*where, trayWidth, height));
}

// Takes the height the flyout reports through heightChange, limits it and moves the panel only if
// the result differs visibly.
void TaskbarStripController::setTrayPanelHeight(double height)
{
    // Written as a negated comparison so that a NaN is refused along with heights of 1 or less.
    if (!trayPanel_ || !(height > 1.0))
        return;
    const auto where = screen(trayDisplayID_);
    if (!where)
        return;
    // The ceiling is applied last, so it wins over the minimum height where the two conflict.
    const double adopted = std::min(trayCeiling(*where), std::max(height, minimumTrayHeight));
    // Kept even if the frame below stays as it is, since the next opening starts from it.
    trayPanelHeight_ = adopted;
    const vantrel::core::Rect current = trayPanel_->frame();
    const vantrel::core::Rect wanted = trayPanelFrame(*where, trayWidth, adopted);
    // A frame off by 0.4 in height or origin is left alone; one off by 0.6 is set anew.
    if (std::abs(wanted.height() - current.height()) > frameTolerance
        || std::abs(wanted.minX() - current.minX()) > frameTolerance
        || std::abs(wanted.minY() - current.minY()) > frameTolerance)
        trayPanel_->setFrame(wanted);
}

vantrel::core::Rect TaskbarStripController::trayPanelFrame(const TaskbarScreen& screen, double width,
                                                           double height) const
{
    // Laid out in the screen's points, put there in its pixels.
    const vantrel::core::ScreenPoints points(screen.frame, screen.scale);
    const vantrel::core::Rect s = points.toPoints(screen.frame);
    // The centre of a panel whose right edge is 12 points inside the screen and whose bottom is 8
    // points above the screen's. On a screen 1920 wide with its origin at 0, a 360 by 500 panel
    // gives 1728 and 258.
    const vantrel::core::Point anchor{s.maxX() - width / 2 - 12, s.minY() + height / 2 + 8};
    return points.toPixels(TaskbarLayout::previewFrame({width, height}, anchor, s, points.toPoints(screen.visibleFrame),
                                                       model_.config.get().taskbar.position));
}

// Builds the flyout's callbacks. Those that depend on an optional host action are set only if the
// host supplies it, and stay empty otherwise. Each is guarded by lifetime_, because the panel's
// content holds on to them.
TrayFlyoutActions TaskbarStripController::trayContentActions()
{
    TrayFlyoutActions actions;
    actions.openSettings = lifetime_.guard([this] {
        hideTrayPanel();
        if (actions_.showSettings)
            actions_.showSettings(std::nullopt);
    });
    actions.openTraySettings = lifetime_.guard([this] {
        hideTrayPanel();
        if (actions_.showSettings)
            actions_.showSettings(SettingsSection::tray);
    });
    actions.openLauncher = lifetime_.guard([this] {
        // Copied first: hideTrayPanel clears trayDisplayID_, and the launcher has to open for the
        // display the tray was on.
        const std::optional<std::string> displayID = trayDisplayID_;
        hideTrayPanel();
        startButtonPressed(displayID);
    });
    if (actions_.captureRegion) {
        actions.captureScreenshot = lifetime_.guard([this] {
            hideTrayPanel();
            if (actions_.startRuntime)
                actions_.startRuntime();
            // Later, so that the tray is gone from the screen it captures.
            mainQueue_->asyncAfter(captureDelay, lifetime_.guard([this] { actions_.captureRegion(); }));
        });
    }
    if (actions_.showTaskManager) {
        actions.openTaskManager = lifetime_.guard([this] {
            hideTrayPanel();
            actions_.showTaskManager();
        });
    }
    if (actions_.quit)
        actions.quit = lifetime_.guard([this] { actions_.quit(); });
    actions.heightChange = lifetime_.guard([this](double height) { setTrayPanelHeight(height); });
    return actions;
}

// An event that names no window is not a strip's, so both callers below treat it as outside.
bool TaskbarStripController::isStripWindow(const std::optional<PanelWindow>& window) const
{
    if (!window)
        return false;
    return std::any_of(panels_.begin(), panels_.end(),
                       [&](const auto& entry) { return entry.second->window() == *window; });
}

bool TaskbarStripController::shouldDismissTray(const MonitoredEvent& event) const
{
    // A hidden tray needs no dismissal, and the caller's hide is then skipped.
    if (!trayPanel_ || !trayPanel_->isVisible())
        return false;
    if (event.window && *event.window == trayPanel_->window())
        return false;
    // The strip's own clock toggles the tray.
    return !isStripWindow(event.window);
}

bool TaskbarStripController::isOutsideStrips(const MonitoredEvent& event) const
{
    // With no strip on show every event counts as outside, even one that names the window of a
    // hidden strip.
    if (visiblePanelIDs().empty())
        return true;
    return !isStripWindow(event.window);
}

void TaskbarStripController::installPreviewDismissMonitors()
{
    // The flag makes a second call harmless. It is used instead of the subscription because the
    // desktop may refuse the monitor and return an empty one.
    if (previewDismissal_)
        return;
    previewDismissal_ = true;
    previewDismissLocalEventMonitor_ =
        s_.monitors.addLocalMonitor(pressesDragsAndScrolls, lifetime_.guard([this](const MonitoredEvent& event) {
            if (isOutsideStrips(event))
                taskbar_.previews().hideTaskbarPreview();
        }));
    // A card may be up already, so the clean-up timer catches up with the present state. This has
    // to follow the flag, without which followPreviewCard would cancel the timer.
    followPreviewCard(taskbar_.previews().previewUp.get());
}

void TaskbarStripController::removePreviewDismissMonitors()
{
    // With the flag down, a later followPreviewCard(true) cannot start the timer again.
    previewDismissal_ = false;
    previewCleanupTimer_.cancel();
    previewDismissLocalEventMonitor_.cancel();
}

void TaskbarStripController::followPreviewCard(bool cardUp)
{
    // The clean-up only ever hides a card: with none up it would wake the
    // application 12 times a second for nothing.
    if (!previewDismissal_ || !cardUp) {
        previewCleanupTimer_.cancel();
        return;
    }
    // A running timer is left alone, so repeated calls with a card up do not put off its next
    // tick.
    if (!previewCleanupTimer_.isActive())
        previewCleanupTimer_ = s_.scheduler.scheduleRepeating(mainQueue_, previewCleanupInterval,
                                                              lifetime_.guard([this] { previewCleanupTick(); }));
}

// Hides a card that has lost its strip, which may happen without any pointer event for the monitor
// to hear.
void TaskbarStripController::previewCleanupTick()
{
    if (stripActive() && !visiblePanelIDs().empty())
        return;
    taskbar_.previews().hideTaskbarPreview();
}

} // namespace tervalin::app
