// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/AppWorld.h"

#include "Tervalin/App/ApplicationChooser.h"
#include "Tervalin/InputSettings/Views/KeyboardPanelView.h"

#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"

#include <memory>

namespace tervalin::input_settings::testing {

// A chooser whose answer the test gives.
class ScriptedChooser final : public app::ApplicationChooser {
public:
    void chooseApplication(const app::ApplicationChooserRequest& request,
                           std::function<void(std::optional<std::string>)> done) override
    {
        requests.push_back(request);
        pending = std::move(done);
    }

    std::vector<app::ApplicationChooserRequest> requests;
    std::function<void(std::optional<std::string>)> pending;
};

// The keyboard panel's world: the settings model on virtual time, a
// desktop with no applications until the test installs some, and local key
// monitors the test presses keys through.
struct KeyboardViewWorld {
    app::testing::AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model = world.makeModel();
    platform::SimApplicationLookup applications;
    platform::SimKeyDownMonitors monitors;
    ScriptedChooser chooser;

    KeyboardPanelEnvironment environment()
    {
        return {*model, monitors, chooser, applications, world.scheduler.mainQueue()};
    }
    vantrel::core::VantrelConfig config() const { return model->config.get(); }
    void change(const std::function<void(vantrel::core::VantrelConfig&)>& edit)
    {
        vantrel::core::VantrelConfig changed = model->config.get();
        edit(changed);
        model->updateConfig(std::move(changed));
    }
};

inline platform::KeyDownEvent keyDown(std::uint16_t keyCode, std::uint64_t flags = 0)
{
    return {keyCode, flags, std::nullopt};
}

constexpr std::uint64_t controlFlag = vantrel::core::KeyboardEventFlags::control;
constexpr std::uint64_t optionFlag = vantrel::core::KeyboardEventFlags::option;
constexpr std::uint64_t commandFlag = vantrel::core::KeyboardEventFlags::command;

} // namespace tervalin::input_settings::testing
