// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Tervalin/App/ConfigLoadRecovery.h"
#include "Tervalin/App/InputAgentKeyboardGuard.h"
#include "Tervalin/App/TakenChordsLine.h"
#include "Tervalin/Capture/ScreenshotOutput.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"

#include "Platform/Json/JsonWriter.h"

namespace tervalin::app {

using vantrel::core::VantrelConfig;

namespace {

// Said while saving is off, after the load's own notice, so that no change
// is lost without the user knowing.
constexpr std::string_view changesNotSavedText = " Changes made now cannot be saved.";

// The configuration as the agents are sent it; none when it cannot be
// written.
std::optional<std::string> encodedConfig(const VantrelConfig& configuration)
{
    try {
        return platform::json::write(vantrel::core::encodeConfigValue(configuration),
                                     platform::json::WriteStyle::compact);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

VantrelSettingsModel::VantrelSettingsModel(std::shared_ptr<vantrel::core::ConfigStore> store, AppBackends backends,
                                           FeatureHooks hooks)
    : backends_(std::move(backends)), hooks_(std::move(hooks)), store_(std::move(store)),
      mainQueue_(backends_.scheduler.mainQueue()),
      utilityQueue_(backends_.scheduler.makeSerialQueue("com.caldremon.tervalin.app.utility")),
      permissions_(std::make_unique<vantrel::permissions::PermissionMonitor>(backends_.permissions,
                                                                              backends_.scheduler)),
      inputAgentClient_(backends_.agentConnections(inputAgentEntry.machServiceName)),
      windowAgentClient_(backends_.agentConnections(windowAgentEntry.machServiceName)),
      screenshotOutput_(std::make_unique<ScreenshotOutput>(
          ScreenshotOutput::Services{*backends_.fileManager, backends_.scheduler, backends_.desktopFolder})),
      takenChordsLine_(std::make_unique<TakenChordsLine>())
{
    runtimePaused.set(vantrel::core::AppGroupConfig::makeRuntimePauseStore(backends_.fileManager).load());

    ConfigLoadResult loaded = loadConfigRecovering(*store_);
    configPersistenceAllowed_ = loaded.persistenceAllowed;
    if (!configPersistenceAllowed_)
        persistenceNotice_ = loaded.message;
    const VantrelConfig normalized = normalizedAfterLoad(loaded.config);
    config.set(normalized);
    taskbarItemOrder.set(normalized.taskbar.order);
    lastError.set(loaded.message);
    configNotice.set(loaded.message);

    if (configPersistenceAllowed_ && !(normalized == loaded.config)) {
        // The file catches up with what the load made of it; a failure here
        // changes nothing, the next save tries again.
        try {
            store_->save(normalized);
        } catch (const std::exception&) {
        }
    }

    // From the start, not only once the engine runs: a change made in the
    // first moments and a quit right after must still reach the disk.
    terminationObserver_ = backends_.notificationCenter.addObserver(
        std::string(applicationWillTerminateNotification), lifetime_.guard([this] {
            terminating_ = true;
            flushPendingSave();
        }));
}

VantrelSettingsModel::~VantrelSettingsModel() { saveDebounce_.cancel(); }

AgentConnection& VantrelSettingsModel::connection(std::string_view key)
{
    return key == inputAgentEntry.key ? *inputAgentClient_ : *windowAgentClient_;
}

void VantrelSettingsModel::start()
{
    permissions_->start(permissionPollInterval);
    pauseObserver_.emplace(backends_.notify, std::string(vantrel::core::RuntimePauseStore::notificationName),
                           mainQueue_, lifetime_.guard([this] { reloadRuntimePause(); }));
    if (const auto& problem = pauseObserver_->registrationError())
        vantrel::core::VantrelLogger::app().error("Runtime pause observer failed: " + *problem);

    const VantrelConfig& current = config.get();
    if (!current.onboarding.completed && !current.windowsMode) {
        // Agents an earlier run left running act on the configuration they
        // had, which may have Windows mode on (a damaged file read as the
        // defaults, say). They are told, not started: nothing is registered
        // and silence is no error.
        sendConfigToAgents(current, false);
        return;
    }
    startEngineIfNeeded();
    if (hooks_.reloadLauncherApps)
        hooks_.reloadLauncherApps();
}

void VantrelSettingsModel::updateConfig(VantrelConfig newConfig)
{
    config.set(newConfig.normalized());
    lastError.set(std::nullopt);
    if (persistenceNotice_)
        configNotice.set(*persistenceNotice_ + std::string(changesNotSavedText));
    pendingSaveConfig_ = config.get();
    saveDebounce_.cancel();
    // Once the application ends no armed save would run: what a window
    // stores on its way out (a name typed but not committed) is saved now.
    if (terminating_) {
        flushPendingSave();
        return;
    }
    saveDebounce_ = mainQueue_->asyncAfter(saveDelay, lifetime_.guard([this] { flushPendingSave(); }));
}

bool VantrelSettingsModel::flushPendingSave()
{
    if (!configPersistenceAllowed_) {
        // The agents cannot learn a change from the file, which stays as it
        // was: they are sent it, so that they do what the application shows
        // (Windows mode switched off above all).
        if (pendingSaveConfig_)
            pushConfigToAgents(*pendingSaveConfig_);
        return false;
    }
    saveDebounce_.cancel();
    saveDebounce_ = {};
    if (!pendingSaveConfig_)
        return true;
    try {
        store_->save(*pendingSaveConfig_);
    } catch (const std::exception& error) {
        lastError.set(std::string(error.what()));
        return false;
    }
    vantrel::core::VantrelDarwinNotification::postConfigDidChange(backends_.notify);
    const VantrelConfig saved = *pendingSaveConfig_;
    pendingSaveConfig_.reset();
    pushConfigToAgents(saved);
    return true;
}

void VantrelSettingsModel::pushConfigToAgents(const VantrelConfig& configuration)
{
    if (didStartEngine_)
        sendConfigToAgents(configuration, true);
}

void VantrelSettingsModel::sendConfigToAgents(const VantrelConfig& configuration, bool reportUnreachable)
{
    const auto encoded = encodedConfig(configuration);
    if (!encoded)
        return;
    const std::string& data = *encoded;
    // What it may take no more it may let go of as soon as it has it: the
    // window manager takes those back now. What it may take more it holds
    // once it answers the telling that follows the configuration.
    configSentToInputAgent_ = configuration;
    inputAgentTakesAtMost(chordsTheInputAgentTakesWhenTold(windowAgentWord_.value_or(false)));
    // The input agent first; neither reply is waited for. Only the input
    // agent's failure is worth telling the user: it is the one that handles
    // input.
    if (!reportUnreachable) {
        inputAgentClient_->connect()->applyConfigData(data, [](bool) {});
        tellInputAgentWhetherWindowAgentIsAway();
        sendConfigToWindowAgent(configuration);
        return;
    }
    // NO is either the agent's own answer or no answer at all; only the
    // second tells the user something they can act on. A ping sent first on
    // the same line tells the two apart: it is answered before the
    // configuration is.
    const auto inputAgent = inputAgentClient_->connect();
    auto reached = std::make_shared<bool>(false);
    inputAgent->ping([reached](const std::optional<std::string>& answer) { *reached = answer.has_value(); });
    inputAgent->applyConfigData(data, lifetime_.guard([this, reached](bool taken) {
        if (taken) {
            inputAgentMissedPush_ = false;
            return;
        }
        if (*reached) {
            vantrel::core::VantrelLogger::app().notice(
                "The Input Helper answered NO to the settings it was sent; it keeps its own.");
            return;
        }
        inputAgentMissedPush_ = true;
        reportAgentCallError(std::string(inputAgentUnreachableText));
    }));
    tellInputAgentWhetherWindowAgentIsAway();
    sendConfigToWindowAgent(configuration);
}

void VantrelSettingsModel::sendConfigToWindowAgent(const VantrelConfig& configuration)
{
    const auto data = encodedConfig(configuration);
    if (!data)
        return;
    // Its yes comes once it acts on them, and is published. It never says
    // NO to a configuration of ours, so a push without a yes went
    // unanswered (its line closed first, a probe of it having timed out, or
    // it was gone): the latest is sent again once it answers.
    configSentToWindowAgent_ = configuration;
    const std::uint64_t push = ++windowAgentPushes_;
    windowAgentClient_->connect()->applyConfigData(*data, lifetime_.guard([this, configuration, push](bool taken) {
        if (taken)
            windowAgentConfig.set(configuration);
        if (push == windowAgentPushes_)
            windowAgentMissedPush_ = !taken;
    }));
}

void VantrelSettingsModel::dismissConfigNotice()
{
    // While nothing can be saved, the user must keep seeing why.
    if (configPersistenceAllowed_)
        configNotice.set(std::nullopt);
}

void VantrelSettingsModel::setRuntimePaused(bool paused)
{
    // Every health record of the input agent says it again: only a change
    // is told, or each watch tick would have the strip ask the window agent
    // for its windows anew.
    if (runtimePaused.get() != paused) {
        // Paused, the input agent has let go of its chords already; resumed,
        // it holds them once it answers a telling sent after the resume.
        if (paused)
            inputAgentTakesAtMost({});
        runtimePaused.set(paused);
        if (!paused)
            tellInputAgentWhetherWindowAgentIsAway();
    }
    if (!paused)
        return;
    for (const auto& hide : {hooks_.hideTaskbarPreview, hooks_.dismissLauncher, hooks_.hideClipboardPanel}) {
        if (hide)
            hide();
    }
}

void VantrelSettingsModel::reloadRuntimePause()
{
    setRuntimePaused(vantrel::core::AppGroupConfig::makeRuntimePauseStore(backends_.fileManager).load());
    probeAgentHealth(inputAgentEntry.key);
}

void VantrelSettingsModel::startEngineIfNeeded()
{
    if (didStartEngine_)
        return;
    didStartEngine_ = true;
    registerAgents();
    connectAgents();
    startAgentHealthWatch();
    guardTheKeyboard();
    // Only a set-up application has a login item of its own.
    refreshStartsAtLogin();
}

} // namespace tervalin::app
