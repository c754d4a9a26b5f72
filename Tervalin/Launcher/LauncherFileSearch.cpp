// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherFileSearch.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherServices.h"

#include "Platform/FileSearch/FileSearch.h"
#include "Platform/Foundation/Text/CaseFolding.h"

#include <array>

namespace tervalin::app {

namespace {

// Folders that tools fill, not people: packages a project downloaded and
// what compilers and build systems leave. Caches, version control and the
// Trash (.cache, .git, .local/share/Trash) are hidden folders, skipped by
// their dot.
constexpr std::array<std::string_view, 3> generatedFolders{"node_modules", "__pycache__", "CMakeFiles"};

} // namespace

// The last name and the folders above it are judged apart, since a path can lack a last name and
// still have folders.
bool isLauncherFileCandidate(const std::filesystem::path& insideHome)
{
    const std::string name = insideHome.filename().string();
    // An empty path, or one ending in a slash, has an empty filename; testing that first keeps
    // front() off an empty string.
    if (name.empty() || name.front() == '.')
        return false;
    // Whole components are compared, so "src/node_modules/a.js" is refused while
    // "node_modules_old/a.js" passes.
    for (const auto& component : insideHome) {
        const std::string part = component.string();
        if (part.starts_with('.')
            || std::find(generatedFolders.begin(), generatedFolders.end(), part) != generatedFolders.end())
            return false;
    }
    return true;
}

LauncherFileRecord launcherFileRecord(const platform::FoundFile& found)
{
    std::string kind = found.isFolder ? "Folder" : (found.typeDescription.empty() ? "File" : found.typeDescription);
    const std::string name = found.displayName.empty() ? found.path.filename().string() : found.displayName;
    return {found.path.string(), name, std::move(kind), found.path};
}

LauncherFileSearch::LauncherFileSearch(VantrelSettingsModel& model, LauncherServices& services)
    : model_(model), services_(services), mainQueue_(services.scheduler.mainQueue())
{
}

LauncherFileSearch::~LauncherFileSearch() { cancel(); }

// Raising the generation makes an answer already on its way to the main queue fail the comparison
// in start().
void LauncherFileSearch::cancel()
{
    pending_.cancel();
    search_.cancel();
    ++generation_;
}

void LauncherFileSearch::searchLauncherFiles(std::string_view query)
{
    // Comes before the length check, so that a query grown too short also stops the older search.
    cancel();
    const std::string_view trimmed = platform::trimWhiteSpace(query);
    // The length is taken after trimming: " a " counts as 1, below shortestQuery, and clears the
    // results.
    if (!model_.config.get().launcher.searchFiles || platform::characterCount(trimmed) < shortestQuery) {
        if (!model_.launcherFiles.get().empty())
            model_.launcherFiles.set({});
        return;
    }
    // The query is copied because the view may not outlive this call; the generation is read after
    // cancel() has raised it.
    pending_ = mainQueue_->asyncAfter(debounce, lifetime_.guard([this, query = std::string(trimmed),
                                                                 generation = generation_] {
        start(query, generation);
    }));
}

void LauncherFileSearch::clearLauncherFileSearch()
{
    cancel();
    pending_ = {};
    if (!model_.launcherFiles.get().empty())
        model_.launcherFiles.set({});
}

void LauncherFileSearch::start(std::string query, std::uint64_t generation)
{
    // A debounce overtaken by a newer request or a clear starts no search.
    if (generation != generation_)
        return;
    platform::FileSearchRequest request{std::move(query), resultLimit, isLauncherFileCandidate};
    search_ = services_.fileSearch.search(
        std::move(request), mainQueue_,
        lifetime_.guard([this, generation](std::vector<platform::FoundFile> found) {
            // An answer for an older request never lands.
            if (generation != generation_)
                return;
            // Reset at the answer, not when the search starts, so that isSearching() covers both
            // waits. An empty answer still replaces the former results.
            pending_ = {};
            std::vector<LauncherFileRecord> records;
            records.reserve(found.size());
            for (const platform::FoundFile& item : found)
                records.push_back(launcherFileRecord(item));
            model_.launcherFiles.set(std::move(records));
        }));
}

} // namespace tervalin::app
