// SPDX-License-Identifier: GPL-3.0-or-later
// tervalin-app-driver: the application's model and runtime on the real
// backends, without a window, for process tests and the end-to-end figure.
// Installed in a test program folder under the application's name, it
// registers and supervises the agents through the built-in launcher and
// answers lines on standard input:
//   start         start the model and its engine
//   update <gap>  change snapping.gap; "held <gap> <µs total> <µs after the
//                 save>" once config.json holds it and both agents have
//                 taken it
//   windows-mode on|off
//                 switch Windows mode as the tray's switch does; on an X
//                 display the window manager's switcher and snap bindings
//                 follow it, as the application has them follow;
//                 "held windows-mode on|off <µs total> <µs after the save>"
//                 once both agents have taken it
//   alt-tab-style custom|missionControl|appExpose
//                 choose the switcher style as the Alt-Tab page does; "held
//                 alt-tab-style <style> <µs total> <µs after the save>" once
//                 both agents have taken it
//   last-error    print "last-error <text>", the text the status shows now
//                 (empty when none)
//   stop          unregister and stop both agents, give the window manager's
//                 bindings back, print "stopped", end
// It prints "ready" once the model is made, "health <key> <pid>" for every
// health record and "error <text>" for every text for the user.

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/AppProcessBackends.h"
#include "Tervalin/App/EarlierVersionFiles.h"
#include "Tervalin/App/Shell/WindowManagerKeysController.h"
#include "Tervalin/App/Shell/WindowManagerKeysFollowing.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Launch/linux/DetachedLaunchControl.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace tervalin::app;
using Clock = std::chrono::steady_clock;

void print(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

long long microseconds(Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

// Follows one update from updateConfig() to the disk and both agents; all of
// it on the main queue. `name` says which update in the "held" line.
struct UpdateWatch {
    std::function<bool(const vantrel::core::VantrelConfig&)> matches;
    std::string name;
    Clock::time_point requested;
    std::optional<Clock::time_point> saved;
    bool inputTook = false;
    bool windowTook = false;

    void finishIfHeld()
    {
        if (!saved || !inputTook || !windowTook || !matches)
            return;
        const auto now = Clock::now();
        print("held " + name + " " + std::to_string(microseconds(now - requested)) + " "
              + std::to_string(microseconds(now - *saved)));
        matches = nullptr;
    }
};

// The store, telling the watch when a save has reached the disk.
class ObservedStore final : public vantrel::core::FileConfigStore {
public:
    ObservedStore(std::filesystem::path url, std::shared_ptr<platform::FileManager> files, UpdateWatch& watch)
        : FileConfigStore(std::move(url), std::move(files)), watch_(watch)
    {
    }
    void save(const vantrel::core::VantrelConfig& config) override
    {
        FileConfigStore::save(config);
        if (watch_.matches && watch_.matches(config)) {
            watch_.saved = Clock::now();
            watch_.inputTook = watch_.windowTook = false;
        }
    }

private:
    UpdateWatch& watch_;
};

// The agent's interface, passing every call the model makes on and noting
// when an agent took a configuration.
class ObservedAgent final : public vantrel::ipc::AgentCommanding {
public:
    ObservedAgent(std::shared_ptr<vantrel::ipc::AgentCommanding> inner, std::function<void()> took)
        : inner_(std::move(inner)), took_(std::move(took))
    {
    }
    void ping(vantrel::ipc::TextReply reply) override { inner_->ping(std::move(reply)); }
    void healthData(vantrel::ipc::DataReply reply) override { inner_->healthData(std::move(reply)); }
    void applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override
    {
        inner_->applyConfigData(std::move(data), [took = took_, reply = std::move(reply)](bool taken) {
            if (taken)
                took();
            reply(taken);
        });
    }
    void setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply) override
    {
        inner_->setRuntimeKillSwitchEngaged(engaged, std::move(reply));
    }
    void setWindowAgentAway(bool away, vantrel::ipc::BoolReply reply) override
    {
        inner_->setWindowAgentAway(away, std::move(reply));
    }
    void currentPointerDevicesData(vantrel::ipc::DataReply reply) override
    {
        inner_->currentPointerDevicesData(std::move(reply));
    }
    void synthesizePaste(vantrel::ipc::BoolReply reply) override { inner_->synthesizePaste(std::move(reply)); }

private:
    std::shared_ptr<vantrel::ipc::AgentCommanding> inner_;
    std::function<void()> took_;
};

class ObservedConnection final : public AgentConnection {
public:
    ObservedConnection(std::unique_ptr<AgentConnection> inner, std::function<void()> took)
        : inner_(std::move(inner)), took_(std::move(took))
    {
    }
    std::shared_ptr<vantrel::ipc::AgentCommanding> connect() override
    {
        return std::make_shared<ObservedAgent>(inner_->connect(), took_);
    }
    void invalidate() override { inner_->invalidate(); }

private:
    std::unique_ptr<AgentConnection> inner_;
    std::function<void()> took_;
};

} // namespace

int main()
{
    try {
        platform::ThreadScheduler scheduler;
        const auto programFolder = vantrel::ipc::VantrelCodeSigning::installedProgramFolder();
        if (!programFolder)
            throw std::runtime_error("not installed in a program folder");
        auto files = std::make_shared<platform::LinuxFileManager>();
        // As the application does, first of all.
        const EarlierVersionFiles earlier =
            moveEarlierVersionFiles(*files, vantrel::core::AppGroupConfig::moveLockFile());
        AppProcessBackends processBackends(
            scheduler,
            std::make_unique<platform::DetachedLaunchControl>(launchAgentDescriptions(*programFolder),
                                                              platform::userRuntimeDirectory(), files,
                                                              std::make_shared<platform::LinuxProcessRunner>()),
            earlier.places);

        UpdateWatch watch;
        AppBackends backends = processBackends.backends();
        backends.keyboardFreeze = AppProcessBackends::keyboardFreeze();
        auto connections = backends.agentConnections;
        backends.agentConnections = [connections, &watch](std::string_view service) -> std::unique_ptr<AgentConnection> {
            const bool input = service == inputAgentEntry.machServiceName;
            return std::make_unique<ObservedConnection>(connections(service), [&watch, input] {
                if (!watch.saved)
                    return;
                (input ? watch.inputTook : watch.windowTook) = true;
                watch.finishIfHeld();
            });
        };
        auto store = std::make_shared<ObservedStore>(backends.configURL, backends.fileManager, watch);
        auto model = std::make_unique<VantrelSettingsModel>(store, std::move(backends));

        auto healthWatch = model->agentHealth.subscribe([](const VantrelSettingsModel::AgentHealthMap& records) {
            for (const auto& [key, record] : records)
                print("health " + key + " " + std::to_string(record.processID));
        });
        auto errorWatch = model->lastError.subscribe([](const std::optional<std::string>& text) {
            if (text)
                print("error " + *text);
        });

        // As the application chooses: on the simulated desktop, or without
        // a display, the window manager's bindings are not touched.
        const std::unique_ptr<platform::WindowManagerKeys> windowManagerKeys =
            AppProcessBackends::windowManagerKeys(files);
        std::unique_ptr<WindowManagerKeysController> windowManagerKeysController;
        std::vector<platform::Subscription> windowManagerKeysFollowing;
        if (windowManagerKeys) {
            windowManagerKeysController = std::make_unique<WindowManagerKeysController>(
                *windowManagerKeys, processBackends.desktopOriginals(), scheduler,
                [&model](std::string text) { model->lastError.set(std::move(text)); });
            windowManagerKeysFollowing = followOwnedChords(*model, *windowManagerKeysController);
        }

        std::thread input([&] {
            for (std::string line; std::getline(std::cin, line);) {
                scheduler.mainQueue()->async([&, line] {
                    if (line == "start") {
                        model->start();
                        model->startEngineIfNeeded();
                    } else if (line.starts_with("update ")) {
                        vantrel::core::VantrelConfig changed = model->config.get();
                        changed.snapping.gap = std::stoi(line.substr(7));
                        watch = UpdateWatch{};
                        watch.matches = [gap = changed.snapping.gap](const vantrel::core::VantrelConfig& saved) {
                            return saved.snapping.gap == gap;
                        };
                        watch.name = std::to_string(changed.snapping.gap);
                        watch.requested = Clock::now();
                        model->updateConfig(changed);
                    } else if (line == "windows-mode on" || line == "windows-mode off") {
                        const bool on = line == "windows-mode on";
                        watch = UpdateWatch{};
                        watch.matches = [on](const vantrel::core::VantrelConfig& saved) {
                            return saved.windowsMode == on;
                        };
                        watch.name = line;
                        watch.requested = Clock::now();
                        model->setWindowsMode(on);
                    } else if (line.starts_with("alt-tab-style ")) {
                        const auto style = vantrel::core::caseNamed<vantrel::core::AltTabStyle>(line.substr(14));
                        if (!style) {
                            print("unknown style");
                            return;
                        }
                        vantrel::core::VantrelConfig changed = model->config.get();
                        changed.altTab.style = *style;
                        watch = UpdateWatch{};
                        watch.matches = [style = *style](const vantrel::core::VantrelConfig& saved) {
                            return saved.altTab.style == style;
                        };
                        watch.name = line;
                        watch.requested = Clock::now();
                        model->updateConfig(changed);
                    } else if (line == "last-error") {
                        print("last-error " + model->lastError.get().value_or(""));
                    } else if (line == "paste") {
                        model->inputAgentClient().connect()->synthesizePaste(
                            [](bool posted) { print(posted ? "pasted" : "not pasted"); });
                    } else if (line == "stop") {
                        windowManagerKeysFollowing.clear();
                        if (windowManagerKeysController)
                            windowManagerKeysController->restoreBindings();
                        model->stopAndUnregisterAgents([&] {
                            print("stopped");
                            scheduler.stopMainLoop();
                        });
                    }
                });
            }
        });
        input.detach();
        print("ready");
        scheduler.runMainLoop();
        model.reset();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tervalin-app-driver: %s\n", error.what());
        return 2;
    }
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    return 0;
}
