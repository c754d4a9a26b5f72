#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// `count` transparent pixels for a new picture. Pictures of a screen run to
// tens of megabytes; their memory is asked for in large pages where the
// system gives those on request, so that first touching it costs a few
// page faults rather than thousands.
std::vector<std::uint32_t> transparentPixels(std::size_t count);

} // namespace platform
