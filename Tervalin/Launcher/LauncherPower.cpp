// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherPower.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherServices.h"

#include "Platform/Power/Power.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

namespace {

// Carries out a power action on a serial queue and brings a failure back to the main queue as
// lastError. The queued work converts the launcher's action to the platform's, performs it, and on
// failure logs the platform's reason, while the user sees only the fixed text of
// LauncherPowerError.
platform::PowerAction platformAction(LauncherPowerAction action)
{
    switch (action) {
    case LauncherPowerAction::sleep:
        return platform::PowerAction::sleep;
    case LauncherPowerAction::restart:
        return platform::PowerAction::restart;
    case LauncherPowerAction::shutDown:
        return platform::PowerAction::shutDown;
    case LauncherPowerAction::lock:
        return platform::PowerAction::lock;
    case LauncherPowerAction::signOut:
        return platform::PowerAction::signOut;
    }
    // Reached only by a value outside the enumeration; the switch covers each named action.
    return platform::PowerAction::lock;
}

} // namespace

LauncherPower::LauncherPower(VantrelSettingsModel& model, LauncherServices& services)
    : model_(model), services_(services), mainQueue_(services.scheduler.mainQueue()),
      powerQueue_(services.scheduler.makeSerialQueue("com.caldremon.tervalin.launcher.power"))
{
}

LauncherPower::~LauncherPower() = default;

// The queued work holds its own power and main queue handles and reaches this object only through
// the guard, so it can finish after this object is gone.
void LauncherPower::performLauncherPowerAction(LauncherPowerAction action)
{
    // Never joined: going away while the user is asked does not wait.
    platform::asyncUnjoined(powerQueue_, [power = services_.power, action, main = mainQueue_,
                                          failed = lifetime_.guard([this](std::string text) {
                                              model_.lastError.set(std::move(text));
                                          })] {
        const platform::PowerResult result = power->perform(platformAction(action));
        if (result.done)
            return;
        vantrel::core::VantrelLogger::app().error(std::string(vantrel::core::rawValue(action)) + " was not carried out: "
                                                  + result.failure);
        // The error is built for its text and not thrown; the string copies what() before the
        // temporary is destroyed. A failed shutDown reads "Shut Down failed with status -1."
        main->async([failed, text = std::string(LauncherPowerError(action, -1).what())]() mutable {
            failed(std::move(text));
        });
    });
}

} // namespace tervalin::app
