// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"

namespace vantrel::core {

// The performance logs of the two agents, used only for signpost intervals
// (Logger::beginInterval): the input agent times each event-tap callback
// ("EventTapCallback"), the window agent each queued window action
// ("TaskbarClick", "ShowAltTab", "ApplyConfig", ...).
class VantrelSignpostLog {
public:
    VantrelSignpostLog() = delete;

    static constexpr const char* eventTapCallback = "EventTapCallback";

    static const platform::Logger& inputAgent();  // com.caldremon.tervalin.input-agent / performance
    static const platform::Logger& windowAgent(); // com.caldremon.tervalin.window-agent / performance
};

} // namespace vantrel::core
