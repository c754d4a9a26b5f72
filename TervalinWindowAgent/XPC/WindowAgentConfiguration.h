// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelCore/Store/ConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::window_agent {

// The window agent's view of the configuration: the last configuration it
// adopted and the runtime kill switch as it knows it, combined into the one
// effective configuration the controller acts on (Windows mode forced off
// while the kill switch is engaged, everything else as adopted).
//
// Three things change it, each adopted on the main thread, the last one
// winning: a reload of config.json on the configuration-changed or the
// runtime-pause notification, which also takes the kill switch from
// runtime-pause.json (missing: not paused; unreadable or not a JSON Boolean:
// paused); a configuration the application pushes, which leaves the kill
// switch alone; and the kill switch the application or the input agent sets.
// Files are read on the reload queue, one load at a time, in notification
// order. The agent never writes either file.
//
// Until the first load is adopted the agent acts on the defaults with the
// kill switch engaged: Windows mode off.
class WindowAgentConfiguration : public std::enable_shared_from_this<WindowAgentConfiguration> {
public:
    static constexpr std::string_view reloadQueueLabel = "com.caldremon.tervalin.window-agent.config-reload";

    // On the main thread: applies the starting state to the controller,
    // observes both notifications and schedules the initial load.
    static std::shared_ptr<WindowAgentConfiguration> create(std::shared_ptr<WindowAgentController> controller,
                                                            std::shared_ptr<vantrel::core::ConfigStore> store,
                                                            vantrel::core::RuntimePauseStore pauseStore);
    WindowAgentConfiguration(const WindowAgentConfiguration&) = delete;
    WindowAgentConfiguration& operator=(const WindowAgentConfiguration&) = delete;

    // Main thread only.
    const vantrel::core::VantrelConfig& latestConfig() const { return latestConfig_; }
    bool killSwitchEngaged() const { return killSwitchEngaged_; }
    // A configuration the application pushed; the kill switch stays.
    void adoptPushedConfig(vantrel::core::VantrelConfig config);
    // Does nothing, and logs nothing, when the switch already has that state.
    void setKillSwitch(bool engaged);

    // On the reload queue: a failed load of config.json changes nothing, not
    // even the kill switch. Only a reload logs its failure.
    void loadInitialConfig();
    void reloadConfig();

    // At the end: no reload runs any more, or one still does past `limit`
    // (false). Loads asked for later are dropped.
    bool stopReloading(platform::Duration limit);

private:
    WindowAgentConfiguration(std::shared_ptr<WindowAgentController> controller,
                             std::shared_ptr<vantrel::core::ConfigStore> store,
                             vantrel::core::RuntimePauseStore pauseStore);
    void start();
    // Reads both files; nothing when config.json cannot be loaded (`error`
    // then says why).
    std::optional<std::pair<vantrel::core::VantrelConfig, bool>> loadFiles(std::string& error);
    void dispatchAdoption(vantrel::core::VantrelConfig config, bool paused);
    void adoptReloadedConfig(vantrel::core::VantrelConfig config, bool paused);
    void applyEffectiveConfig();

    const std::shared_ptr<WindowAgentController> controller_;
    const std::shared_ptr<vantrel::core::ConfigStore> store_;
    const vantrel::core::RuntimePauseStore pauseStore_;
    const std::shared_ptr<platform::Queue> reloadQueue_;
    std::optional<vantrel::core::DarwinNotificationObserver> pauseObserver_;
    std::optional<vantrel::core::DarwinNotificationObserver> observer_;

    // Main thread only.
    vantrel::core::VantrelConfig latestConfig_;
    bool killSwitchEngaged_ = true;
};

} // namespace tervalin::window_agent
