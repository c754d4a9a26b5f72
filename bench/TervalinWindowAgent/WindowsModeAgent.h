// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <memory>

namespace tervalin::window_agent::bench {

// The agent as the inventory and switcher benchmarks measure it: every
// window listed one by one, minimised ones included.
inline std::shared_ptr<WindowAgentController> windowsModeAgent(const WindowAgentBackends& backends)
{
    auto controller = WindowAgentController::create(backends);
    auto config = vantrel::core::VantrelConfig::defaults();
    config.windowsMode = true;
    controller->applyConfig(config);
    return controller;
}

} // namespace tervalin::window_agent::bench
