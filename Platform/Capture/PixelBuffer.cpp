#include "Platform/Capture/PixelBuffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

std::vector<std::uint32_t> pixelRoom(std::size_t count)
{
    constexpr std::size_t largePage = std::size_t{2} * 1024 * 1024;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(count);
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (bytes >= 2 * largePage) {
        // Only the whole large pages inside the block; the advice changes
        // no byte, and a system that declines it leaves small pages.
        const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
        const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
        const std::uintptr_t end = (start + bytes) & ~(largePage - 1);
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
    return pixels;
}

std::vector<std::uint32_t> transparentPixels(std::size_t count)
{
    std::vector<std::uint32_t> pixels = pixelRoom(count);
    pixels.resize(count);
    return pixels;
}

} // namespace platform
