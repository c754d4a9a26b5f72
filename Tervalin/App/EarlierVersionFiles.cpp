// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/EarlierVersionFiles.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FolderMove.h"
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace tervalin::app {

namespace fs = std::filesystem;
using platform::ApplicationFolders;
using platform::FolderMove;
using platform::FolderMoveOutcome;
using vantrel::core::AppGroupConfig;

namespace {

// What earlier versions called the preferences' domain.
constexpr std::string_view earlierPreferencesDomain = "com.caldremon.tervalin";

const platform::Logger& logger() { return vantrel::core::VantrelLogger::app(); }

// Moves one folder and says in the log what happened.
FolderMoveOutcome moveAndLog(platform::FileManager& files, const FolderMove& move, std::string_view what,
                             const fs::path& newPlace)
{
    FolderMoveOutcome outcome = platform::moveFolder(files, move);
    const std::string from = move.source.string();
    switch (outcome.result) {
    case FolderMoveOutcome::Result::nothingToMove:
        break;
    case FolderMoveOutcome::Result::sameFolder:
        logger().info("The folder of " + std::string(what) + " of an earlier version, " + from + ", is "
                      + newPlace.string() + " under another name: it stays in use as it is.");
        break;
    case FolderMoveOutcome::Result::moved: {
        logger().notice("Moved " + std::string(what) + " of an earlier version from " + from + " to "
                        + newPlace.string() + ": " + std::to_string(outcome.placed.size()) + " item(s) placed, "
                        + std::to_string(outcome.keptBeside.size()) + " kept beside an item of the same name.");
        // Which of two copies is newer cannot be told from the files: the
        // one in the new place is the one the current version has used.
        for (const platform::KeptBeside& kept : outcome.keptBeside)
            logger().notice(kept.inUse.string() + " was in both places: the one in the new place stays in use, "
                            + "as it is the one this version has been using, and the earlier version's is kept as "
                            + kept.earlierCopy.string() + ".");
        if (!outcome.problem.empty())
            logger().error("The rest of the earlier folder of " + std::string(what)
                           + " could not be removed; the next start removes it: " + outcome.problem);
        break;
    }
    case FolderMoveOutcome::Result::failed:
        logger().error("Could not move " + std::string(what) + " of an earlier version from " + from + " to "
                       + newPlace.string() + " (" + outcome.problem
                       + "). Nothing was moved: the earlier folder stays in use, and the next start tries again.");
        break;
    }
    return outcome;
}

// The earlier folder is gone (moved, or there was none) or is the new place
// under another name: the new place is the one in use.
bool leftNothingBehind(const FolderMoveOutcome& outcome)
{
    return outcome.result != FolderMoveOutcome::Result::failed;
}

// The folder earlier versions kept the screenshot history's folder in,
// once it holds nothing else.
void removeIfEmpty(platform::FileManager& files, const fs::path& folder)
{
    try {
        if (files.isDirectory(folder) && files.contentsOfDirectory(folder).empty())
            files.removeItem(folder);
    } catch (const std::exception&) {
    }
}

// The shared configuration folder of the group container, then the legacy
// group's: settings to the settings folder, the rest to the state folder.
// A folder that stays stops the moves after it, which would otherwise put
// older files in place before it.
bool moveSharedFolders(platform::FileManager& files)
{
    const fs::path settings = ApplicationFolders::settings(files);
    const fs::path state = ApplicationFolders::state(files);
    const fs::path config = settings / AppGroupConfig::configFileName;
    bool configurationMoved = false;
    for (const fs::path& earlier : AppGroupConfig::earlierFolders(files)) {
        const FolderMove move{
            earlier,
            [&](const std::string& name) { return (AppGroupConfig::isSettingsFile(name) ? settings : state) / name; },
            // <container>/Application Support/Tervalin: the container goes.
            earlier.parent_path().parent_path()};
        const FolderMoveOutcome outcome =
            moveAndLog(files, move, "the shared configuration", settings.string() + " and " + state.string());
        if (!leftNothingBehind(outcome))
            break;
        configurationMoved = configurationMoved
                          || std::find(outcome.placed.begin(), outcome.placed.end(), config) != outcome.placed.end();
    }
    return configurationMoved;
}

} // namespace

EarlierVersionFiles moveEarlierVersionFiles(platform::FileManager& files, const fs::path& lockFile)
{
    std::optional<platform::ExclusiveFileLock> lock = platform::ExclusiveFileLock::tryToTake(lockFile);
    if (!lock) {
        logger().notice("Another program of Tervalin is moving or writing the files of an earlier version; "
                        "waiting for it.");
        lock.emplace(lockFile);
    }
    EarlierVersionFiles result;
    result.configurationMoved = moveSharedFolders(files);

    const fs::path settings = ApplicationFolders::settings(files);
    const fs::path earlierPreferences = settings / "defaults";
    const std::string earlierPreferencesFile = std::string(earlierPreferencesDomain) + ".json";
    const FolderMove preferences{earlierPreferences,
                                 [&](const std::string& name) {
                                     // Its copies kept aside keep their endings.
                                     if (!name.starts_with(earlierPreferencesFile))
                                         return settings / name;
                                     return settings
                                          / (std::string(preferencesDomain) + ".json"
                                             + name.substr(earlierPreferencesFile.size()));
                                 },
                                 earlierPreferences};
    const bool preferencesMoved = leftNothingBehind(moveAndLog(files, preferences, "the preferences", settings));
    result.places.preferencesFolder = preferencesMoved ? settings : earlierPreferences;
    result.places.preferencesDomain = preferencesMoved ? preferencesDomain : earlierPreferencesDomain;

    const fs::path data = ApplicationFolders::data(files);
    const fs::path earlierClipboard = files.dataDirectory() / "Tervalin";
    const FolderMove clipboard{earlierClipboard, [&](const std::string& name) { return data / name; },
                               earlierClipboard};
    result.places.clipboardHistoryFolder =
        leftNothingBehind(moveAndLog(files, clipboard, "the clipboard history", data)) ? data : earlierClipboard;

    const fs::path screenshots = ScreenshotHistoryStore::defaultFolder(files);
    const fs::path earlierScreenshotTool = files.dataDirectory() / "Pelvarin";
    const fs::path earlierScreenshots = earlierScreenshotTool / "History";
    const FolderMove screenshotHistory{earlierScreenshots,
                                       [&](const std::string& name) { return screenshots / name; },
                                       earlierScreenshots};
    if (leftNothingBehind(moveAndLog(files, screenshotHistory, "the screenshot history", screenshots))) {
        removeIfEmpty(files, earlierScreenshotTool);
        result.places.screenshotHistoryFolder = screenshots;
    } else {
        result.places.screenshotHistoryFolder = earlierScreenshots;
    }
    return result;
}

} // namespace tervalin::app
