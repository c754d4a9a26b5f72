// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/InputAgentBackends.h"

#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelCore/Runtime/AtomicSnapshot.h"
#include "VantrelCore/Store/ConfigStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace tervalin::input_agent {

// The agent's one current EffectiveConfig, published so that the event-tap
// thread reads it on every event without a lock. Five things change it: the
// configuration file (loaded at start, reloaded on the configuration-changed
// notification), a configuration pushed by the application, the kill switch,
// whether the window agent answers the application (as it says) and the
// frontmost application. Each change derives the new value from the
// current one, so no change loses another, and each is announced in order:
// every new value to the snapshot callback, and afterwards a changed kill
// switch to the kill-switch callback.
//
// The runtime starts with the kill switch engaged and keeps it so until the
// initial load has read runtime-pause.json: nothing is rewritten and no hot
// key fires before then. It writes runtime-pause.json itself only to release
// the switch, and releases it only once that write has succeeded; persisting
// an engaged switch is the owner's reaction to the kill-switch callback.
class InputConfigRuntime : public std::enable_shared_from_this<InputConfigRuntime> {
public:
    using SnapshotCallback = std::function<void(const vantrel::core::EffectiveConfig&)>;
    using KillSwitchCallback = std::function<void(bool engaged)>;

    static constexpr std::string_view pausePersistenceQueueLabel =
        "com.caldremon.tervalin.input-agent.pause-persistence";
    static constexpr std::string_view reloadQueueLabel = "com.caldremon.tervalin.input-agent.config-reload";
    static constexpr std::string_view publicationQueueLabel =
        "com.caldremon.tervalin.input-agent.snapshot-publication";
    // Logged once the keys follow the first word of the window agent and
    // every change of it: its chords left to the window manager, and taken
    // again.
    static constexpr std::string_view windowAgentAwayText =
        "The window agent does not answer: Alt+Tab and the snap keys are left to the window manager";
    static constexpr std::string_view windowAgentBackText =
        "The window agent answers: Alt+Tab and the snap keys are taken again";

    // Registers for the configuration-changed notification and schedules the
    // initial load on the reload queue. The backends must outlive the
    // runtime.
    static std::shared_ptr<InputConfigRuntime> create(
        std::shared_ptr<vantrel::core::ConfigStore> store, const InputAgentBackends& backends);
    ~InputConfigRuntime();
    InputConfigRuntime(const InputConfigRuntime&) = delete;
    InputConfigRuntime& operator=(const InputConfigRuntime&) = delete;

    // Readers use read() (no copy, no lock) or load().
    const vantrel::core::AtomicSnapshot<vantrel::core::EffectiveConfig>& snapshot() const { return snapshot_; }

    // Installed on the publication queue, once, right after creation. A
    // callback that was not there yet when values were published is brought
    // up to date on installation: the snapshot callback gets the current
    // value, and the kill-switch callback the current state when it differs
    // from the last one announced (the engaged state of the start).
    void setOnSnapshotChanged(SnapshotCallback callback);
    void setOnKillSwitchChanged(KillSwitchCallback callback);

    // Reads the store and republishes; keeps the current value when the read
    // fails. Runs on the caller's thread (the reload queue for the
    // notification).
    void reload();
    // A configuration pushed by the application; stays in force until the
    // next reload or push. Nothing is written.
    void applyConfig(const vantrel::core::VantrelConfig& config);
    // The kill-switch chord, on the event-tap thread: no input or output, one
    // short lock.
    void engageKillSwitch();
    // Engaging always succeeds. Releasing first writes the released state to
    // runtime-pause.json on the pause-persistence queue, waiting for it, and
    // fails, leaving the switch engaged, when the write fails.
    bool setKillSwitchEngaged(bool engaged);
    // Whether the application finds the window agent away; until it says,
    // the agent is taken to answer. Publishes only a change, which it
    // returns. `followed` runs on the publication queue once the snapshot
    // callback has had the value, so once the keys held back follow it.
    // Any thread.
    bool setWindowAgentAway(bool away, std::function<void()> followed = {});

    // Follows the desktop's frontmost application from now on (on the main
    // queue).
    void startObservingFrontmostApplication();
    void frontmostApplicationChanged(const std::optional<platform::RunningApplication>& application);

    // All writes of runtime-pause.json by this process happen here.
    const std::shared_ptr<platform::Queue>& pausePersistenceQueue() const { return pausePersistenceQueue_; }

private:
    InputConfigRuntime(std::shared_ptr<vantrel::core::ConfigStore> store, const InputAgentBackends& backends);
    void registerAndScheduleInitialLoad();

    void loadInitialState();
    bool resume();
    // Derives the next value from the current one under the write lock,
    // swaps it in and queues its publication; returns the previous
    // kill-switch state.
    template <typename Derive>
    bool replace(Derive&& derive);
    // Swaps `next` in and queues its publication; under the write lock.
    void swapInLocked(vantrel::core::EffectiveConfig next);
    // A configuration from the file or the application, with the facts of
    // the current value.
    void replaceConfig(const vantrel::core::VantrelConfig& config);
    void publish(const vantrel::core::EffectiveConfig& value);

    const std::shared_ptr<vantrel::core::ConfigStore> store_;
    const std::shared_ptr<platform::FileManager> fileManager_;
    platform::Notify& notify_;
    platform::Workspace& workspace_;
    // Our main application's program, by which its windows are known.
    const std::optional<std::filesystem::path> ownProgram_;
    const std::shared_ptr<platform::Queue> mainQueue_;
    const std::shared_ptr<platform::Queue> pausePersistenceQueue_;
    const std::shared_ptr<platform::Queue> reloadQueue_;
    const std::shared_ptr<platform::Queue> publicationQueue_;

    vantrel::core::AtomicSnapshot<vantrel::core::EffectiveConfig> snapshot_;
    std::mutex writeLock_;

    std::optional<vantrel::core::DarwinNotificationObserver> observer_;
    platform::Subscription activationObserver_;

    // Touched on the publication queue only.
    SnapshotCallback onSnapshotChanged_;
    KillSwitchCallback onKillSwitchChanged_;
    bool snapshotPublishedUnheard_ = false;
    bool publishedKillSwitch_ = true;
    bool announcedKillSwitch_ = true;
    // The word of the window agent last logged; none before the first.
    std::optional<bool> loggedWindowAgentAway_;
};

} // namespace tervalin::input_agent
