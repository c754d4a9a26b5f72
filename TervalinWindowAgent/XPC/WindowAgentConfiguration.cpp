// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/XPC/WindowAgentConfiguration.h"

#include "TervalinWindowAgent/WhileAlive.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <exception>
#include <string>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::DarwinNotificationObserver;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelLogger;

namespace {

// Keeps the controller supplied with one configuration merged from stored settings and a kill
// switch. Change notifications and the first load run file reads on a serial queue; a successful
// read then hops to the main thread, where both values are stored and applied. Pushed settings and
// direct switch changes join at that storing step. Since the stored pair is touched on the main
// thread alone, it needs no lock.
void logKillSwitch(bool engaged)
{
    VantrelLogger::windowAgent().notice(std::string("Runtime kill switch ") + (engaged ? "engaged" : "disengaged"));
}

} // namespace

std::shared_ptr<WindowAgentConfiguration> WindowAgentConfiguration::create(
    std::shared_ptr<WindowAgentController> controller, std::shared_ptr<vantrel::core::ConfigStore> store,
    vantrel::core::RuntimePauseStore pauseStore)
{
    // The constructor is private, so std::make_shared cannot reach it. start() is a separate step
    // because weak_from_this() yields a usable pointer only once a shared_ptr owns the object.
    std::shared_ptr<WindowAgentConfiguration> configuration(
        new WindowAgentConfiguration(std::move(controller), std::move(store), std::move(pauseStore)));
    configuration->start();
    return configuration;
}

// The queue comes from controller_, not from the parameter, which has been moved from by then.
// This relies on controller_ being declared before reloadQueue_ in the class, and on a non-null
// controller.
WindowAgentConfiguration::WindowAgentConfiguration(std::shared_ptr<WindowAgentController> controller,
                                                   std::shared_ptr<vantrel::core::ConfigStore> store,
                                                   vantrel::core::RuntimePauseStore pauseStore)
    : controller_(std::move(controller)), store_(std::move(store)), pauseStore_(std::move(pauseStore)),
      reloadQueue_(controller_->backends().scheduler.makeSerialQueue(std::string(reloadQueueLabel)))
{
}

void WindowAgentConfiguration::start()
{
    applyEffectiveConfig();

    auto& notify = controller_->backends().notify;
    // The callbacks go to observers that this object owns, so a strong pointer in them would keep
    // the object alive through itself.
    const auto weak = weak_from_this();
    auto reload = whileAlive(weak, [](WindowAgentConfiguration& self) { self.reloadConfig(); });
    pauseObserver_.emplace(notify, std::string(vantrel::core::RuntimePauseStore::notificationName), reloadQueue_,
                           reload);
    observer_.emplace(notify, std::string(vantrel::core::VantrelDarwinNotification::configDidChangeName),
                      reloadQueue_, reload);
    // A failed registration is logged and not fatal: the agent carries on, without reloads from
    // that notification.
    for (const auto* registered : {&*pauseObserver_, &*observer_}) {
        if (const auto& error = registered->registrationError())
            VantrelLogger::windowAgent().error("Could not observe " + registered->name() + ": " + *error);
    }

    // Queued after both observers are in place, so a change announced while the first load is
    // still waiting or running leads to a reload behind it.
    reloadQueue_->async(whileAlive(weak, [](WindowAgentConfiguration& self) { self.loadInitialConfig(); }));
}

std::optional<std::pair<VantrelConfig, bool>> WindowAgentConfiguration::loadFiles(std::string& error)
{
    VantrelConfig config;
    try {
        config = store_->load();
    } catch (const std::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
    // The pause state is read only after the configuration has loaded; {config, true} means
    // paused.
    return std::pair{std::move(config), pauseStore_.load()};
}

void WindowAgentConfiguration::loadInitialConfig()
{
    std::string error;
    if (auto loaded = loadFiles(error))
        dispatchAdoption(std::move(loaded->first), loaded->second);
}

bool WindowAgentConfiguration::stopReloading(platform::Duration limit)
{
    // Observers go first, so that no notification queues another reload while the queue is
    // shutting down.
    pauseObserver_.reset();
    observer_.reset();
    return reloadQueue_->shutDown(limit);
}

void WindowAgentConfiguration::reloadConfig()
{
    std::string error;
    auto loaded = loadFiles(error);
    if (!loaded) {
        VantrelLogger::windowAgent().error("WindowAgent config reload failed: " + error);
        return;
    }
    dispatchAdoption(std::move(loaded->first), loaded->second);
    VantrelLogger::windowAgent().info("WindowAgent reloaded config snapshot");
}

void WindowAgentConfiguration::dispatchAdoption(VantrelConfig config, bool paused)
{
    // The weak pointer lets a load be dropped if this object is gone before the main thread gets
    // to it. The lambda is mutable so that the captured configuration can be moved on, not copied.
    controller_->runOnMain(
        whileAlive(weak_from_this(), [config = std::move(config), paused](WindowAgentConfiguration& self) mutable {
            self.adoptReloadedConfig(std::move(config), paused);
        }));
}

void WindowAgentConfiguration::adoptReloadedConfig(VantrelConfig config, bool paused)
{
    // Whichever way the switch changes, the log says so once.
    if (paused != killSwitchEngaged_)
        logKillSwitch(paused);
    // Overwritten only after the comparison above. Both values are set before the single apply, so
    // the controller never sees a new configuration paired with the old switch.
    killSwitchEngaged_ = paused;
    latestConfig_ = std::move(config);
    applyEffectiveConfig();
}

void WindowAgentConfiguration::adoptPushedConfig(VantrelConfig config)
{
    latestConfig_ = std::move(config);
    applyEffectiveConfig();
}

void WindowAgentConfiguration::setKillSwitch(bool engaged)
{
    // An unchanged state also skips the apply: setKillSwitch(true) right after start does not
    // reach the controller.
    if (engaged == killSwitchEngaged_)
        return;
    killSwitchEngaged_ = engaged;
    applyEffectiveConfig();
    logKillSwitch(engaged);
}

void WindowAgentConfiguration::applyEffectiveConfig()
{
    // The override goes into a copy, so the adopted choice survives. With windowsMode true and the
    // switch engaged the controller gets false, while latestConfig() still says true; disengaging
    // then applies true again. An adopted false stays false either way.
    VantrelConfig effective = latestConfig_;
    if (killSwitchEngaged_)
        effective.windowsMode = false;
    controller_->applyConfig(effective);
}

} // namespace tervalin::window_agent
