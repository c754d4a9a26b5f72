// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

class VantrelSettingsModel;

// The configuration with the file manager pinned by `fileManagerID`, the
// desktop entry of the application that opens folders: a pin an earlier
// version stored under its own name for the file manager
// (TaskbarConfig::finderBundleID) is renamed, in the taskbar's pins and
// order and the launcher's pins and recent items, each in its place and
// never twice; and a taskbar that was never given its first pin gets the
// file manager (seedingDefaultTaskbarPins). Nothing when neither applies.
std::optional<vantrel::core::VantrelConfig> withFileManagerPins(const vantrel::core::VantrelConfig& config,
                                                                const std::string& fileManagerID);

// Pins the file manager by its desktop entry (withFileManagerPins) as soon as
// the desktop's applications say which one opens folders, and again
// whenever the configuration or the applications change. Until then a new
// configuration pins nothing. Main queue only.
class FileManagerPins {
public:
    FileManagerPins(VantrelSettingsModel& model, platform::ApplicationLookup& applications,
                    std::shared_ptr<platform::Queue> mainQueue);

private:
    void rename();

    VantrelSettingsModel& model_;
    platform::ApplicationLookup& applications_;
    platform::Subscription applicationsObserver_;
    platform::Subscription configObserver_;
};

} // namespace tervalin::app
