// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/LinuxPermissionServices.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/Permissions/linux/SettingsPaneProgram.h"

#include <cstdlib>
#include <thread>

namespace platform {

namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

LinuxPermissionServices::LinuxPermissionServices(Environment environment, Launcher launcher)
    : environment_(std::move(environment)), launcher_(std::move(launcher))
{
    // Without DISPLAY there is no X11 session to capture, whatever else runs.
    if (!environment_.display.empty())
        captureWatch_ = std::make_unique<X11CaptureWatch>(environment_.display);
}

LinuxPermissionServices::Environment LinuxPermissionServices::processEnvironment()
{
    return {environmentValue("DISPLAY"), environmentValue("XDG_CURRENT_DESKTOP"), environmentValue("PATH")};
}

LinuxPermissionServices::Launcher LinuxPermissionServices::detachedLauncher(std::shared_ptr<ProcessRunner> runner)
{
    return [runner = std::move(runner)](ProcessSpec spec) {
        std::thread([runner, spec = std::move(spec)] {
            nameCurrentThread("settings-pane");
            const ProcessResult result = runner->run(spec);
            if (result.outcome == ProcessResult::Outcome::couldNotLaunch) {
                Logger("com.caldremon.tervalin.platform", "permissions")
                    .error("could not start " + spec.executable.string() + ": " + result.launchError);
            }
        }).detach();
    };
}

bool LinuxPermissionServices::preflightScreenCaptureAccess()
{
    return captureWatch_ && captureWatch_->allowsCapture();
}

bool LinuxPermissionServices::requestScreenCaptureAccess()
{
    if (captureWatch_)
        captureWatch_->checkNow();
    return preflightScreenCaptureAccess();
}

void LinuxPermissionServices::openSettingsURL(const std::string& url)
{
    auto program = settingsProgramFor(url, environment_.currentDesktop, environment_.searchPath);
    if (!program) {
        logger_.notice("no settings pane on this desktop for " + url + "; nothing opened");
        return;
    }
    logger_.info("opening " + program->executable.string() + " for " + url);
    launcher_(std::move(*program));
}

} // namespace platform
