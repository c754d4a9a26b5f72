// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/VantrelRuntime.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/FileConfigStore.h"

namespace tervalin::app {

// Ties the settings model, the settings window and the coordinator into one start-up. Asking for
// the window shows it and queues a delayed start; start() can also be called directly, and two
// flags keep the work from running twice. Delayed work runs through a lifetime guard and checks
// for a halt when it fires, not when it is queued.
VantrelRuntime::VantrelRuntime(AppBackends backends, Shell shell, FeatureHooks hooks)
    : shell_(shell), mainQueue_(backends.scheduler.mainQueue())
{
    // Reads the backends before the next statement moves them into the model.
    auto store = std::make_shared<vantrel::core::FileConfigStore>(backends.configURL, backends.fileManager);
    model_ = std::make_unique<VantrelSettingsModel>(std::move(store), std::move(backends), std::move(hooks));
}

VantrelRuntime::~VantrelRuntime() = default;

VantrelRuntime& VantrelRuntime::shared(const std::function<std::unique_ptr<VantrelRuntime>()>& make)
{
    // Made once, even when first asked for from two threads, and never
    // destroyed: it lives as long as the process.
    static VantrelRuntime* const runtime = make().release();
    return *runtime;
}

void VantrelRuntime::showSettings(std::optional<SettingsSection> section)
{
    vantrel::core::VantrelLogger::app().notice("Settings window requested");
    if (section)
        model_->selectedSection.set(section);
    if (!shell_.settingsWindow.orderFrontExistingWindow())
        shell_.settingsWindow.present(*model_);
    scheduleStart();
}

void VantrelRuntime::showSettingsWithoutFocus()
{
    vantrel::core::VantrelLogger::app().notice("Settings window requested, without the focus");
    shell_.settingsWindow.presentWithoutFocus(*model_);
    scheduleStart();
}

void VantrelRuntime::start()
{
    if (didStart_)
        return;
    // Set before the work below, so that a call back into start() from within it returns at once.
    didStart_ = true;
    // A start still queued is not cancelled; it finds didStart_ set and returns.
    didScheduleStart_ = false;
    vantrel::core::VantrelLogger::app().notice("Tervalin runtime starting");
    model_->start();
    if (shell_.coordinator)
        shell_.coordinator->installObservers(*model_);
    mainQueue_->asyncAfter(prewarmDelay, lifetime_.guard([this] {
        if (!shell_.coordinator || halted())
            return;
        // Read when the delay ends, so onboarding completed during those 0.8 s counts.
        const auto& config = model_->config.get();
        if (config.onboarding.completed || config.windowsMode)
            shell_.coordinator->prewarmLauncher(*model_);
    }));
}

void VantrelRuntime::scheduleStart()
{
    if (didStart_ || didScheduleStart_)
        return;
    didScheduleStart_ = true;
    // A logout during the start must not start the agents on its way out.
    mainQueue_->asyncAfter(startDelay, lifetime_.guard([this] {
        if (!halted())
            start();
    }));
}

void VantrelRuntime::setDockWindow(std::string_view token, bool visible)
{
    // Tokens form a set, not a count: showing "settings" twice is undone by one hide, and hiding
    // an absent token changes nothing.
    if (visible)
        dockWindowTokens_.emplace(token);
    else if (const auto found = dockWindowTokens_.find(token); found != dockWindowTokens_.end())
        dockWindowTokens_.erase(found);
    // With "settings" and "taskmanager" both held, removing one keeps the regular presence.
    const ActivationPolicy wanted = dockWindowTokens_.empty() ? ActivationPolicy::accessory : ActivationPolicy::regular;
    if (shell_.presence.activationPolicy() != wanted)
        shell_.presence.setActivationPolicy(wanted);
}

} // namespace tervalin::app
