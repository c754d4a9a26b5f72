// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Buffers of megabytes (screen pictures, history files) are new memory that
// the first write touches page by page; in large pages, where the system
// gives those on request, that costs a few page faults rather than
// thousands. The advice covers only the whole large pages inside the block
// and changes no byte; a system that declines it leaves small pages.
void adviseLargePages(const void* data, std::size_t bytes);

// An empty string with room for `bytes`, in large pages when that many are
// worth it: filled by appending, it is written once.
std::string stringRoom(std::size_t bytes);

} // namespace platform
