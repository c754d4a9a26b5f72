// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherMakingHold.h"

#ifdef TERVALIN_TEST_HOOKS
#include "Platform/Foundation/TestHold/TestHold.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#endif

namespace tervalin::app {

#ifdef TERVALIN_TEST_HOOKS

namespace {

// Both functions use this name, so the end is logged only when a hold was asked for.
constexpr const char* launcherMakingHold = "TERVALIN_TEST_HOLD_LAUNCHER_MAKING";

} // namespace

void holdLauncherMakingWhereTestsAsk()
{
    platform::holdWhileTheTestAsks(launcherMakingHold, "The launcher's making", vantrel::core::VantrelLogger::app());
}

void tellLauncherMakingOverWhereTestsAsk()
{
    if (platform::testHoldFile(launcherMakingHold))
        vantrel::core::VantrelLogger::app().notice("The launcher's making is over");
}

#else

// Empty versions with the same signatures let callers run them in any build without a condition of
// their own.
void holdLauncherMakingWhereTestsAsk() {}

void tellLauncherMakingOverWhereTestsAsk() {}

#endif

} // namespace tervalin::app
