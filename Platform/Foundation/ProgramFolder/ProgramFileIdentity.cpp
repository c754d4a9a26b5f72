// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/ProgramFolder/ProgramFileIdentity.h"

#include <sys/stat.h>

namespace platform {

// Condenses one stat call into a value that can be compared with an earlier one; a failed call and
// a non-regular file both give none.
std::optional<ProgramFileIdentity> programFileIdentity(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return ProgramFileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                               static_cast<std::uint64_t>(status.st_size),
                               static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000
                                   + status.st_mtim.tv_nsec};
}

} // namespace platform
