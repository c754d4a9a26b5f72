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

// The configuration with every pin of the file manager that carries the
// other system's identifier (TaskbarConfig::finderBundleID, which the
// defaults and earlier versions store) named instead by `fileManagerID`, the
// desktop entry of the application that opens folders: in the taskbar's pins
// and order and the launcher's pins and recent items, each in its place and
// never twice. Nothing when no list held that identifier.
std::optional<vantrel::core::VantrelConfig> withFileManagerPins(const vantrel::core::VantrelConfig& config,
                                                                const std::string& fileManagerID);

// Names the file manager's pins by its desktop entry (withFileManagerPins)
// as soon as the desktop's applications say which one opens folders, and
// again whenever the configuration or the applications change. Main queue
// only.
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
