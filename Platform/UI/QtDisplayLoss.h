// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace platform {

// Qt's xcb platform calls exit(1) the moment it finds its connection to the
// X display broken, from inside its event processing, on the main thread,
// with every other thread of the program still at work: static destructors
// would then run under them. Its warning comes right before; from now on
// that warning calls `lost` instead, with the display's name. `lost` ends
// the program itself (ProcessEnding::endNow) and never returns. Other
// messages go to the handler that was installed before. A later call
// replaces `lost`; an empty one lets Qt end the program its own way again.
// Main thread.
void onQtDisplayLoss(std::function<void(const std::string& display)> lost);

} // namespace platform
