// SPDX-License-Identifier: GPL-3.0-or-later
// The model's side of "Start Tervalin when I log in": the application's own
// login item, which starts it in the background. An item the user turned
// off in the desktop's own settings reads as off and is never written over
// until the switch turns it on again.
#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/CommandLine.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

using platform::LaunchServiceStatus;

namespace {

const std::vector<std::string>& loginItemArguments()
{
    static const std::vector<std::string> arguments{std::string(backgroundOption)};
    return arguments;
}

} // namespace

void VantrelSettingsModel::setStartsAtLogin(bool on)
{
    const auto program = backends_.programFolder.launchCommand(*backends_.fileManager);
    if (on && !program) {
        lastError.set(std::string("Tervalin cannot start at login: it does not run from its program folder."));
        return;
    }
    ++startsAtLoginChanges_;
    startsAtLogin.set(on);
    auto failed = lifetime_.guard([this](bool registered, const std::string& why) {
        startsAtLogin.set(registered);
        lastError.set(why);
    });
    utilityQueue_->async([&launch = backends_.launch, main = mainQueue_, failed, on, program] {
        try {
            if (on)
                launch.registerLoginItem(applicationLoginItem, applicationLoginItemName, *program,
                                         loginItemArguments());
            else if (launch.loginItemStatus(applicationLoginItem) == LaunchServiceStatus::enabled)
                launch.unregisterLoginItem(applicationLoginItem);
        } catch (const platform::LaunchError& error) {
            const std::string why = std::string(on ? "Tervalin could not be set to start at login: "
                                                    : "Tervalin could not stop starting at login: ")
                                  + error.what();
            vantrel::core::VantrelLogger::app().error(why);
            const bool registered = launch.loginItemStatus(applicationLoginItem) == LaunchServiceStatus::enabled;
            main->async([failed, registered, why] { failed(registered, why); });
        }
    });
}

void VantrelSettingsModel::refreshStartsAtLogin()
{
    const auto program = backends_.programFolder.launchCommand(*backends_.fileManager);
    auto publish = lifetime_.guard([this, changes = startsAtLoginChanges_](bool registered) {
        if (changes == startsAtLoginChanges_)
            startsAtLogin.set(registered);
    });
    utilityQueue_->async([&launch = backends_.launch, main = mainQueue_, publish, program] {
        const bool registered = launch.loginItemStatus(applicationLoginItem) == LaunchServiceStatus::enabled;
        vantrel::core::VantrelLogger::app().notice(std::string("Start at login: ") + (registered ? "on" : "off"));
        // An item an earlier run registered from another place (a build
        // tree, a former installation) or without the background option
        // now starts this program so.
        if (registered && program) {
            try {
                launch.registerLoginItem(applicationLoginItem, applicationLoginItemName, *program,
                                         loginItemArguments());
            } catch (const platform::LaunchError& error) {
                vantrel::core::VantrelLogger::app().error(std::string("The autostart entry keeps its old program: ")
                                                          + error.what());
            }
        }
        main->async([publish, registered] { publish(registered); });
    });
}

} // namespace tervalin::app
