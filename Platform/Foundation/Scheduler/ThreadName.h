// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name a thread gets for a label such as
// "com.caldremon.tervalin.window-agent.ax": Linux keeps 15 bytes of a
// thread's name, and what tells threads apart is the end of the label, so
// the name is the longest run of the label's last dot-separated parts that
// fits ("window-agent.ax"). A last part longer than that keeps its first 15
// bytes, never half a UTF-8 character.
std::string threadNameFor(std::string_view label);

// Names the calling thread after `label`, so that a crash report or a
// debugger says whose work it was.
void nameCurrentThread(std::string_view label);

} // namespace platform
