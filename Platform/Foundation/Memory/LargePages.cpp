// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Memory/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

namespace {

// Asks the kernel to back big blocks with 2 MiB pages.
constexpr std::size_t largePage = std::size_t{2} * 1024 * 1024;

} // namespace

void adviseLargePages(const void* data, std::size_t bytes)
{
    // Two large pages' worth of bytes contains a whole aligned one wherever it starts.
    if (bytes < 2 * largePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounds inward: 4 MiB starting at 3 MiB gives first = 4 MiB and end = 6 MiB, one page.
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(largePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::string stringRoom(std::size_t bytes)
{
    std::string room;
    room.reserve(bytes);
    adviseLargePages(room.data(), bytes);
    return room;
}

} // namespace platform
