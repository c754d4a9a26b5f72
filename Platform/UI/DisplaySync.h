// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Returns once the X server has carried out every request the application
// sent through the toolkit so far (a window hidden is then off the screen
// for every other client, a screen reader among them). Does nothing off X.
void syncWithDisplayServer();

} // namespace platform
