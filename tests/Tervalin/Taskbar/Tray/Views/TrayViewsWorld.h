// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/AppWorld.h"

#include "Tervalin/Taskbar/Tray/Views/TrayEnvironment.h"

#include "Platform/Audio/sim/SimOutputAudio.h"
#include "Platform/Desktop/sim/SimLocaleCalendar.h"
#include "Platform/SystemSettings/sim/SimSystemSettings.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace tervalin::app::testing {

// The application's world for the tray's views: the model on virtual time
// with a simulated desktop's settings, output device and locale.
struct TrayViewsWorld {
    TrayViewsWorld()
    {
        AppBackends made = app.backends();
        made.systemSettings = &systemSettings;
        model = std::make_unique<VantrelSettingsModel>(
            std::make_shared<vantrel::core::FileConfigStore>(app.configURL, app.files), made);
    }

    TrayEnvironment environment() { return {*model, app.scheduler, audio, calendar, &app.settingsPanes, {}}; }

    void change(const std::function<void(vantrel::core::VantrelConfig&)>& edit)
    {
        vantrel::core::VantrelConfig changed = model->config.get();
        edit(changed);
        model->updateConfig(std::move(changed));
    }

    // Qt's queued work, then the model's and the devices' answers.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            app.scheduler.runUntilIdle();
        }
    }

    AppWorld app;
    platform::SimSystemSettings systemSettings;
    platform::SimOutputAudio audio;
    platform::SimLocaleCalendar calendar;
    std::unique_ptr<VantrelSettingsModel> model;
};

} // namespace tervalin::app::testing
