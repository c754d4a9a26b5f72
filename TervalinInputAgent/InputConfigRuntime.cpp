// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputConfigRuntime.h"

#include "VantrelCore/Input/KeyboardRemap.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"

#include <exception>
#include <system_error>
#include <string>
#include <utility>

namespace tervalin::input_agent {

using vantrel::core::EffectiveConfig;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelLogger;

namespace {

// The main application's program in the program folder this agent runs
// from; none outside a program folder.
std::optional<std::filesystem::path> mainApplicationProgram(const vantrel::ipc::AgentIPCEnvironment& environment)
{
    // Both the program folder and an entry for the main application must be there before the entry
    // is read; with either one absent, nothing is later recognised as our own application.
    const auto program = environment.programs.find(vantrel::core::mainApplicationBundleID);
    if (!environment.programFolder || program == environment.programs.end())
        return std::nullopt;
    // As the process table names it: links resolved.
    const std::filesystem::path path = *environment.programFolder / program->second;
    // The error_code form reports a failed lookup instead of throwing, which matters because the
    // constructor runs this. weakly_canonical also accepts a path whose last parts do not exist.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

// Our own application is known by its program, whatever name its windows
// give it: the desktop has no entry that names its bundle identifier, and
// its recorders and test field must get the keys the user pressed.
std::optional<std::string> bundleIdentifierOf(const std::optional<platform::RunningApplication>& application,
                                              const std::optional<std::filesystem::path>& ownProgram)
{
    if (!application)
        return std::nullopt;
    // A plain comparison of paths: only "." and ".." are tidied here and no link is followed, so
    // ownProgram has to arrive already resolved.
    if (ownProgram && application->executable && application->executable->lexically_normal() == *ownProgram)
        return std::string(vantrel::core::mainApplicationBundleID);
    return application->bundleIdentifier;
}

} // namespace

// Creation takes two steps because weak_from_this() gives a usable pointer only once a shared_ptr
// owns the object, which is not yet so inside the constructor.
std::shared_ptr<InputConfigRuntime> InputConfigRuntime::create(
    std::shared_ptr<vantrel::core::ConfigStore> store, const InputAgentBackends& backends)
{
    std::shared_ptr<InputConfigRuntime> runtime(new InputConfigRuntime(std::move(store), backends));
    runtime->registerAndScheduleInitialLoad();
    return runtime;
}

InputConfigRuntime::InputConfigRuntime(std::shared_ptr<vantrel::core::ConfigStore> store,
                                       const InputAgentBackends& backends)
    : store_(std::move(store)), fileManager_(backends.fileManager), notify_(backends.notify),
      workspace_(backends.workspace), ownProgram_(mainApplicationProgram(backends.ipcEnvironment)),
      mainQueue_(backends.scheduler.mainQueue()),
      pausePersistenceQueue_(backends.scheduler.makeSerialQueue(std::string(pausePersistenceQueueLabel))),
      reloadQueue_(backends.scheduler.makeSerialQueue(std::string(reloadQueueLabel))),
      publicationQueue_(backends.scheduler.makeSerialQueue(std::string(publicationQueueLabel))),
      // Engaged until the initial load has read the stored state; this first
      // value is never published.
      snapshot_(EffectiveConfig::fromConfig(VantrelConfig::defaults(), true,
                                            bundleIdentifierOf(backends.workspace.frontmostApplication(),
                                                               mainApplicationProgram(backends.ipcEnvironment))),
                backends.scheduler)
{
}

InputConfigRuntime::~InputConfigRuntime() = default;

void InputConfigRuntime::registerAndScheduleInitialLoad()
{
    // The runtime owns the observer, so a strong pointer in its callback would keep the runtime
    // alive for ever.
    std::weak_ptr<InputConfigRuntime> weak = weak_from_this();
    // Registered before the initial load is queued, so a change made meanwhile is not lost. Both
    // run on the serial reload queue; should a reload come first, it keeps the switch engaged,
    // since replaceConfig() carries that over.
    observer_.emplace(notify_, std::string(vantrel::core::VantrelDarwinNotification::configDidChangeName),
                      reloadQueue_, [weak] {
                          if (auto self = weak.lock())
                              self->reload();
                      });
    // Not fatal: the initial load and pushed configurations still work, but edits to the file go
    // unnoticed.
    if (const auto& error = observer_->registrationError())
        VantrelLogger::inputAgent().error("Could not observe configuration changes: " + *error);
    reloadQueue_->async([weak] {
        if (auto self = weak.lock())
            self->loadInitialState();
    });
}

// Reading, deriving and swapping form one step under the lock, so two writers cannot both start
// from the same old value. `derive` runs with the lock held: keep it short, and never let it call
// replace() or setWindowAgentAway(), as the mutex is not recursive.
template <typename Derive>
bool InputConfigRuntime::replace(Derive&& derive)
{
    std::lock_guard lock(writeLock_);
    EffectiveConfig next = snapshot_.load();
    const bool previousKillSwitch = next.killSwitchEngaged;
    derive(next);
    swapInLocked(std::move(next));
    return previousKillSwitch;
}

void InputConfigRuntime::swapInLocked(EffectiveConfig next)
{
    // Readers of the snapshot can see the new value before the callbacks hear of it. publish()
    // gets the value its task carries, so two quick changes give two calls.
    snapshot_.swap(next);
    // Queued under the lock on a serial queue: publications run in the order
    // of the swaps.
    publicationQueue_->async([weak = weak_from_this(), value = std::move(next)] {
        if (auto self = weak.lock())
            self->publish(value);
    });
}

void InputConfigRuntime::loadInitialState()
{
    // Starts as paused, so an exception below leaves the switch engaged.
    bool paused = true;
    try {
        paused = vantrel::core::AppGroupConfig::makeRuntimePauseStore(fileManager_).load();
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Could not locate runtime-pause.json: ") + error.what());
    }
    replace([paused](EffectiveConfig& value) { value.killSwitchEngaged = paused; });
    // If the configuration cannot be read, the pause state just set stands, together with the
    // defaults from the constructor.
    reload();
}

void InputConfigRuntime::reload()
{
    VantrelConfig config;
    try {
        // Read without the write lock, so a slow disk cannot hold up engageKillSwitch() on the
        // event-tap thread.
        config = store_->load();
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Config reload failed: ") + error.what());
        return;
    }
    replaceConfig(config);
    VantrelLogger::inputAgent().info("Reloaded config snapshot");
}

void InputConfigRuntime::applyConfig(const VantrelConfig& config) { replaceConfig(config); }

void InputConfigRuntime::replaceConfig(const VantrelConfig& config)
{
    // Normalised outside the lock; only the facts of the current value are
    // taken under it.
    EffectiveConfig fresh = EffectiveConfig::fromConfig(config, true, std::nullopt);
    replace([&fresh](EffectiveConfig& value) {
        // These three fields do not come from the configuration, and `fresh` holds only initial
        // values for them. A new field of this kind must be copied here too, or each reload resets
        // it. Example: with the window agent away and the switch released, a reload leaves both as
        // they were.
        fresh.killSwitchEngaged = value.killSwitchEngaged;
        fresh.windowAgentAway = value.windowAgentAway;
        fresh.frontmostBundleID = std::move(value.frontmostBundleID);
        value = std::move(fresh);
    });
}

bool InputConfigRuntime::setWindowAgentAway(bool away, std::function<void()> followed)
{
    // Does not go through replace(), which would publish even an unchanged value and drop the lock
    // before the task below is queued.
    std::lock_guard lock(writeLock_);
    EffectiveConfig next = snapshot_.load();
    const bool changed = next.windowAgentAway != away;
    if (changed) {
        next.windowAgentAway = away;
        swapInLocked(std::move(next));
    }
    // Queued under the lock, after the publication of this value: the line
    // comes once the keys held back follow the word, after the line that
    // says which they are.
    publicationQueue_->async([weak = weak_from_this(), away, followed = std::move(followed)] {
        auto self = weak.lock();
        if (!self)
            return;
        // The optional starts empty, so the first word is logged even if it changes nothing: a
        // first call with false logs that the agent answers, a second false logs nothing, and a
        // later true logs that it is away.
        if (self->loggedWindowAgentAway_ != away) {
            self->loggedWindowAgentAway_ = away;
            VantrelLogger::inputAgent().notice(away ? std::string(windowAgentAwayText)
                                                    : std::string(windowAgentBackText));
        }
        // Also runs when the value did not change, but not when the runtime has gone before the
        // task's turn.
        if (followed)
            followed();
    });
    return changed;
}

void InputConfigRuntime::engageKillSwitch()
{
    // Nothing is written here; the publication reaches the kill-switch callback on its own queue,
    // away from the tap thread. The previous state keeps a repeated chord from logging again.
    const bool wasEngaged = replace([](EffectiveConfig& value) { value.killSwitchEngaged = true; });
    if (!wasEngaged)
        VantrelLogger::inputAgent().notice("Runtime kill-switch engaged");
}

bool InputConfigRuntime::setKillSwitchEngaged(bool engaged)
{
    if (engaged) {
        replace([](EffectiveConfig& value) { value.killSwitchEngaged = true; });
        return true;
    }
    bool released = false;
    // Capturing a local by reference is sound because sync() returns only after the task has run.
    // Never call this from the pause-persistence queue itself: it would wait for its own end.
    pausePersistenceQueue_->sync([this, &released] { released = resume(); });
    return released;
}

bool InputConfigRuntime::resume()
{
    try {
        // The file comes before the switch. In the other order, a failed write would leave the
        // agent running now but paused again at its next start.
        vantrel::core::AppGroupConfig::makeRuntimePauseStore(fileManager_).save(false);
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Could not persist Resume: ") + error.what());
        return false;
    }
    replace([](EffectiveConfig& value) { value.killSwitchEngaged = false; });
    return true;
}

void InputConfigRuntime::startObservingFrontmostApplication()
{
    activationObserver_ = workspace_.observeApplicationActivation(
        mainQueue_, [weak = weak_from_this()](const std::optional<platform::RunningApplication>& application) {
            if (auto self = weak.lock())
                self->frontmostApplicationChanged(application);
        });
}

void InputConfigRuntime::frontmostApplicationChanged(const std::optional<platform::RunningApplication>& application)
{
    auto bundleID = bundleIdentifierOf(application, ownProgram_);
    // Logged before the next line moves the identifier away.
    VantrelLogger::inputAgent().debug("Frontmost app changed: " + bundleID.value_or("nil"));
    // Not compared with the old value: every activation publishes, even for the same application.
    replace([&bundleID](EffectiveConfig& value) { value.frontmostBundleID = std::move(bundleID); });
}

void InputConfigRuntime::setOnSnapshotChanged(SnapshotCallback callback)
{
    // Installing on the publication queue means the callback members need no lock and cannot
    // change in the middle of a publish().
    publicationQueue_->async([weak = weak_from_this(), callback = std::move(callback)] {
        auto self = weak.lock();
        if (!self)
            return;
        self->onSnapshotChanged_ = callback;
        // Missed publications shrink to one call with the latest value. That value may have its
        // own publication still queued: if 1 and 2 went unheard and 3 is already swapped in, the
        // callback gets 3 now and 3 again afterwards, so it must bear repeats.
        if (self->snapshotPublishedUnheard_ && self->onSnapshotChanged_) {
            self->snapshotPublishedUnheard_ = false;
            self->onSnapshotChanged_(self->snapshot_.load());
        }
    });
}

void InputConfigRuntime::setOnKillSwitchChanged(KillSwitchCallback callback)
{
    publicationQueue_->async([weak = weak_from_this(), callback = std::move(callback)] {
        auto self = weak.lock();
        if (!self)
            return;
        self->onKillSwitchChanged_ = callback;
        // Only the net difference counts. Engaged at the start and released by the initial load
        // gives one call with false; released and engaged again before installation gives none.
        if (self->onKillSwitchChanged_ && self->publishedKillSwitch_ != self->announcedKillSwitch_) {
            self->announcedKillSwitch_ = self->publishedKillSwitch_;
            self->onKillSwitchChanged_(self->announcedKillSwitch_);
        }
    });
}

void InputConfigRuntime::publish(const EffectiveConfig& value)
{
    // Noted even without a callback, whereas announcedKillSwitch_ moves only when a callback is
    // told; setOnKillSwitchChanged() compares the two.
    publishedKillSwitch_ = value.killSwitchEngaged;
    if (onSnapshotChanged_)
        onSnapshotChanged_(value);
    else
        snapshotPublishedUnheard_ = true;
    // With the callback in place from the start, the last announced state is
    // the previous publication's, so this fires exactly for real changes.
    if (onKillSwitchChanged_ && value.killSwitchEngaged != announcedKillSwitch_) {
        announcedKillSwitch_ = value.killSwitchEngaged;
        onKillSwitchChanged_(value.killSwitchEngaged);
    }
}

} // namespace tervalin::input_agent
