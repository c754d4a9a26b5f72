// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

namespace platform {

// Takes the pointer for `window` and says whether the server gave it. On
// X11 the toolkit counts a pointer it asked for through XInput 2 as taken
// even when another client holds it (a press held on a panel, a probe), so
// the server is asked for the same grab first and its answer decides; a
// toolkit that grabs the core pointer reads the server's answer itself.
// Elsewhere the toolkit's answer stands. Nothing stays held when it says
// no; let go of it with the toolkit, as before.
bool takePointer(QWindow& window);

} // namespace platform
