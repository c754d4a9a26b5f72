// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Room for `count` pixels of a new picture, none of them there yet: filled
// by appending, it is written once. Pictures of a screen run to tens of
// megabytes: their memory is asked for in large pages (see LargePages.h).
std::vector<std::uint32_t> pixelRoom(std::size_t count);

// `count` transparent pixels for a new picture, in the same kind of memory.
std::vector<std::uint32_t> transparentPixels(std::size_t count);

} // namespace platform
