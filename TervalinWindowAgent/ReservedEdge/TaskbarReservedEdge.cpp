// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/ReservedEdge/TaskbarReservedEdge.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <string>

#include <unistd.h>

namespace tervalin::window_agent {

namespace {

using Notification = platform::AccessibilityNotification;

constexpr auto feature = &WindowAgentController::reservedEdge;

} // namespace

void TaskbarReservedEdge::applyConfig(const vantrel::core::VantrelConfig& config)
{
    // Another strip position, or other displays with the strip: the next
    // tick looks again.
    lastOutcome_.reset();
    const bool wanted = config.windowsMode && config.taskbar.enabled;
    if (wanted == started_)
        return;
    started_ = wanted;
    controller_.runOnMain(whileAlive(controller_.weak_from_this(), feature, [wanted](TaskbarReservedEdge& watch) {
        if (wanted)
            watch.start();
        else
            watch.stop();
    }));
}

void TaskbarReservedEdge::start()
{
    const auto& backends = controller_.backends();
    const auto frontmost = backends.workspace.frontmostApplication();
    observeApplication(frontmost ? std::optional<pid_t>(frontmost->processIdentifier) : std::nullopt);
    const auto weak = controller_.weak_from_this();
    activation_ = backends.workspace.observeApplicationActivation(
        backends.scheduler.mainQueue(),
        whileAlive(weak, feature,
                   [](TaskbarReservedEdge& watch, const std::optional<platform::RunningApplication>& app) {
                       watch.observeApplication(app ? std::optional<pid_t>(app->processIdentifier) : std::nullopt);
                   }));
    // The timer's looks bypass the debounce. It ticks on the Accessibility
    // queue, where its look runs: a tick wakes one thread, not two.
    timer_ = backends.scheduler.scheduleRepeating(controller_.accessibilityQueue(), lookInterval,
                                                  whileAlive(weak, feature, [](TaskbarReservedEdge& watch) {
                                                      watch.submitLook(true);
                                                  }));
}

void TaskbarReservedEdge::stop()
{
    timer_.cancel();
    activation_.cancel();
    observeApplication(std::nullopt);
}

void TaskbarReservedEdge::observeApplication(std::optional<pid_t> processIdentifier)
{
    if (observer_ && observedPID_ == processIdentifier)
        return;
    observer_.reset();
    observedPID_.reset();
    observing_.store(false);
    if (!processIdentifier || *processIdentifier <= 0 || *processIdentifier == ::getpid())
        return;

    auto& accessibility = controller_.backends().accessibility;
    auto made = accessibility.createObserver(
        *processIdentifier, controller_.backends().scheduler.mainQueue(),
        whileAlive(controller_.weak_from_this(), feature,
                   [](TaskbarReservedEdge& watch, const platform::AccessibilityElement&, const std::string& name) {
                       vantrel::core::VantrelLogger::windowAgent().notice("RESV ax-notif " + name);
                       watch.scheduleLook(afterNotification);
                   }));
    if (!made)
        return;
    // Registering messages the application: bounded like every message.
    const auto application = accessibility.applicationElement(*processIdentifier);
    accessibility.setMessagingTimeout(application, AccessibilityAccess::messagingTimeout);
    for (const auto name : {Notification::windowMoved, Notification::windowResized, Notification::focusedWindowChanged})
        (*made)->addNotification(application, name);
    observer_ = std::move(made).value();
    observedPID_ = processIdentifier;
    observing_.store(true);
    scheduleLook(afterNotification);
}

void TaskbarReservedEdge::scheduleLook(platform::Duration delay)
{
    controller_.runOnMain(whileAlive(controller_.weak_from_this(), feature, [delay](TaskbarReservedEdge& watch) {
        watch.pendingLook_.cancel();
        watch.pendingLook_ = watch.controller_.backends().scheduler.mainQueue()->asyncAfter(
            delay, whileAlive(watch.controller_.weak_from_this(), feature, [](TaskbarReservedEdge& later) {
                later.submitLook(false);
            }));
    }));
}

void TaskbarReservedEdge::submitLook(bool timed)
{
    controller_.submitAction(lookActionName, whileAlive(controller_.weak_from_this(), feature,
                                                        [timed](TaskbarReservedEdge& watch) { watch.look(timed); }));
}

void TaskbarReservedEdge::look(bool timed)
{
    using Outcome = ReservedEdgePass::Outcome;
    // No window announces a change of the displays: every tick reads them,
    // which asks the desktop nothing while it has said that nothing changed.
    auto screens = controller_.backends().displays.screens();
    if (timed && lastOutcome_ == Outcome::settled && observing_.load() && screens == lastScreens_) {
        // Said once each time the watch comes to rest: from here on only a
        // change it hears of, or of the displays, makes it look again.
        if (!toldAtRest_)
            vantrel::core::VantrelLogger::windowAgent().info("RESV at rest: nothing to look at until a change");
        toldAtRest_ = true;
        return;
    }
    toldAtRest_ = false;
    lastOutcome_ = pass_.run(screens);
    lastScreens_ = std::move(screens);
    if (lastOutcome_ == Outcome::lookAgain)
        scheduleLook(afterMovement);
}

} // namespace tervalin::window_agent
