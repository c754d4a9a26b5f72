// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name a process goes by: the kernel keeps only the first 15 bytes of a
// program's name, so when those are the start of the base name of the first
// argument, that base name is the full name; otherwise (a process that
// renamed itself, a kernel thread) the kernel's name.
std::string processDisplayName(std::string_view kernelName, std::string_view firstArgument);

// The word for the kernel's one-letter state: "Running", "Sleeping",
// "Stopped", "Zombie", or "—".
std::string_view processStateWord(char state);

} // namespace platform
