// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/MemoryReadying.h"

#include "Platform/UI/AtOnce.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Linux 5.14; older C library headers lack the name.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform {

namespace {

// Large enough that handing pieces out costs nothing, small enough that
// the threads share the work evenly when some start late.
constexpr std::uintptr_t pieceBytes = 512 * 1024;

} // namespace

bool readyForWriting(void* begin, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / page * page;
    if (end <= start)
        return true;
    const auto pieces = static_cast<int>((end - start + pieceBytes - 1) / pieceBytes);
    std::atomic<bool> allMapped{true};
    forEachAtOnce(pieces, [&](int piece) {
        const std::uintptr_t from = start + static_cast<std::uintptr_t>(piece) * pieceBytes;
        const std::uintptr_t to = std::min(end, from + pieceBytes);
        if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) {
            allMapped = false;
            return;
        }
        for (std::uintptr_t at = from; at < to; at += page)
            static_cast<void>(*reinterpret_cast<const volatile unsigned char*>(at));
    });
    return allMapped;
}

} // namespace platform
