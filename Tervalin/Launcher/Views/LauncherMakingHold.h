// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// Tests hold the making of the launcher's side of the display on its thread
// while the file TERVALIN_TEST_HOLD_LAUNCHER_MAKING names does not exist, as
// a slow server would, so that the application can end meanwhile, and read
// in the log when the making is over once it goes on. Only a test build
// reads it; elsewhere these do nothing.
void holdLauncherMakingWhereTestsAsk();
void tellLauncherMakingOverWhereTestsAsk();

} // namespace tervalin::app
