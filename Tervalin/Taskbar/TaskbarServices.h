// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentConnection.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Desktop/FileReveal.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

// What the taskbar's model works with besides the settings model: the
// platform services, chosen once at process start or by a test, and the
// few things the application's shell and views provide. All of them
// outlive the taskbar model.
struct TaskbarServices {
    platform::Scheduler& scheduler;
    // The settings model's line to the window agent.
    AgentConnection& windowAgent;
    // The installed applications (whether a pin's application is still
    // there, its name and icon), read from memory; their changes are
    // announced on the main queue.
    platform::ApplicationLookup& applications;
    // A copied path is checked through it before anything is shown.
    std::shared_ptr<platform::FileManager> fileManager;
    const platform::Pasteboard& pasteboard;
    platform::FileReveal& fileReveal;
    // Where the pointer is now, in any fixed screen space; nothing when the
    // desktop cannot tell.
    std::function<std::optional<vantrel::core::Point>()> pointerLocation;
    // The success (true) or failure (false) feedback sound, played through
    // the settings model's one way of playing sounds, whose gates apply.
    std::function<void(bool succeeded)> playOutcomeSound;
    // Restarts the file manager; 0.3 s after it is back the window agent
    // minimises the windows the request names again, when it names any.
    std::function<void(vantrel::core::ReminimizeWindowsRequest)> restartFileManager;
    // Lets the user choose one application (a modal chooser with this title
    // and confirm button); its location, or nothing when cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& title, const std::string& prompt)>
        chooseApplication;
};

} // namespace tervalin::app
