// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/AppProcessBackends.h"

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/XPCAgentConnection.h"

#include "Platform/Desktop/DesktopChoice.h"
#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/ProcessInfo/ProcessInfo.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Input/x11/X11KeyboardFreeze.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/Launch/linux/DetachedLaunchControl.h"
#include "Platform/Launch/linux/LinuxLaunchControl.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/Permissions/linux/LinuxPermissionServices.h"
#include "Platform/WindowManagerKeys/x11/X11WindowManagerKeys.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelIPC/VantrelCodeSigning.h"
#include "VantrelPermissions/SystemPermissionProvider.h"

#include <chrono>

namespace tervalin::app {

// Builds the services of the Linux session and hands them to the model as one AppBackends. The
// launcher is made beforehand by sessionLaunchControl and passed in; a null one is replaced here,
// so backends() can dereference it without a check. The members are initialised in the order the
// class declares them, which matters because the file manager and process runner are passed to
// those after them. The two static X11 factories stand apart: they use no member and return null
// when there is nothing to work with.
AppProcessBackends::AppProcessBackends(platform::Scheduler& scheduler, std::unique_ptr<platform::LaunchControl> launch,
                                       const ApplicationFilePlaces& places)
    : scheduler_(scheduler), files_(std::make_shared<platform::LinuxFileManager>()),
      runner_(std::make_shared<platform::LinuxProcessRunner>()), notify_(platform::userRuntimeDirectory()),
      defaults_(places.preferencesFolder, places.preferencesDomain, files_),
      desktopOriginals_(platform::ApplicationFolders::state(*files_), std::string(desktopOriginalsDomain), files_),
      launch_(std::move(launch)),
      settingsPanes_(platform::DesktopSettingsPanes::processEnvironment(), platform::detachedProgramLauncher(runner_))
{
    // Outside a program folder there is no agent to launch: a launcher told
    // of none starts nothing.
    if (!launch_)
        launch_ = std::make_unique<platform::DetachedLaunchControl>(
            std::vector<platform::LaunchAgentDescription>{}, platform::userRuntimeDirectory(), files_, runner_);
}

std::unique_ptr<platform::LaunchControl> AppProcessBackends::sessionLaunchControl()
{
    const auto programFolder = vantrel::ipc::VantrelCodeSigning::installedProgramFolder();
    // Null is a valid answer: the constructor turns it into a launcher with no agents.
    if (!programFolder)
        return nullptr;
    // The folder that was found also supplies the agents' program paths, so launcher and
    // descriptions agree. The file manager and runner are made here because this static method has
    // no object whose members it could share.
    return platform::makeLinuxLaunchControl(*programFolder, launchAgentDescriptions(*programFolder),
                                            platform::userRuntimeDirectory(),
                                            std::make_shared<platform::LinuxFileManager>(),
                                            std::make_shared<platform::LinuxProcessRunner>());
}

// The result refers to members of this object, which must therefore outlive it and must not be
// moved. Each call makes a new permission provider and a new connection factory, while the other
// services are shared.
AppBackends AppProcessBackends::backends()
{
    auto services =
        std::make_shared<platform::LinuxPermissionServices>(platform::LinuxPermissionServices::processDisplay());
    // Filled by position, so these values must follow the order of the fields in AppBackends. A
    // field added in the middle there needs its value at the same place here.
    AppBackends made{scheduler_,
                     files_,
                     notify_,
                     center_,
                     defaults_,
                     *launch_,
                     std::make_shared<vantrel::permissions::SystemPermissionProvider>(std::move(services)),
                     xpcAgentConnections(vantrel::ipc::AgentIPCEnvironment::current(), scheduler_.mainQueue()),
                     AppProgramFolder::installed(),
                     vantrel::core::AppGroupConfig::configURL(*files_),
                     platform::operatingSystemVersionString(),
                     platform::processorArchitecture()};
    // Set by name because fields with defaults come before it. The sounds, system settings,
    // desktop folder and keyboard freeze keep their empty defaults here.
    made.settingsPanes = &settingsPanes_;
    return made;
}

std::unique_ptr<platform::WindowManagerKeys>
AppProcessBackends::windowManagerKeys(std::shared_ptr<platform::FileManager> files)
{
    // Checked first, so the simulated desktop never opens an X connection here.
    if (platform::demoDesktopRequested())
        return nullptr;
    try {
        return std::make_unique<platform::X11WindowManagerKeys>(
            platform::X11Connection::open({}, std::chrono::seconds(3)),
            platform::X11WindowManagerKeys::Options{{}, {}, std::move(files)});
    } catch (const platform::X11Error& error) {
        // An X11Error costs only this feature: it is logged and the caller gets null. Exceptions
        // of other types go on to the caller.
        vantrel::core::VantrelLogger::app().error(std::string("The window manager's shortcuts stay as they are: ")
                                                  + error.what());
        return nullptr;
    }
}

std::shared_ptr<platform::KeyboardFreeze> AppProcessBackends::keyboardFreeze()
{
    if (platform::demoDesktopRequested())
        return nullptr;
    try {
        // One display name serves both the watcher and the path of its key record, so the two
        // belong to the same display.
        const std::string display = platform::ownDisplay().value_or("");
        return std::make_shared<platform::X11KeyboardFreeze>(display, platform::X11OwedKeysRecord::pathFor(display));
    } catch (const platform::X11Error& error) {
        // Logged as a notice, and the application goes on without this service.
        vantrel::core::VantrelLogger::app().notice(
            std::string("Nothing will end an input helper that holds the keyboard: ") + error.what());
        return nullptr;
    }
}

} // namespace tervalin::app
