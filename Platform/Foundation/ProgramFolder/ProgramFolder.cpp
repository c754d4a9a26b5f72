// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"

#include <algorithm>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Maps between the private folder, its program files and their data by path arithmetic alone; only
// finding this process's own program asks the system, and its answer then passes through the same
// name check as any other path.
std::vector<fs::path> ProgramFolder::programFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const std::string_view program : programs)
        files.push_back(folder / program);
    return files;
}

std::optional<fs::path> ProgramFolder::holding(const fs::path& executable)
{
    if (!executable.is_absolute())
        return std::nullopt;
    // Resolves dots without touching the disk: /opt/a/../b/Tervalin gives /opt/b.
    const fs::path normal = executable.lexically_normal();
    const std::string name = normal.filename().string();
    if (std::find(programs.begin(), programs.end(), name) == programs.end())
        return std::nullopt;
    return normal.parent_path();
}

std::optional<fs::path> ProgramFolder::ofThisProcess()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return holding(executable);
}

fs::path ProgramFolder::dataFolder(const fs::path& folder)
{
    // Two levels up from /usr/libexec/tervalin is /usr. A trailing slash would count as a level.
    return folder.parent_path().parent_path() / "share" / "tervalin";
}

} // namespace platform
