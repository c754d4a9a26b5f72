// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/AppGroupConfig.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

#include <exception>
#include <utility>

namespace vantrel::core {

namespace fs = std::filesystem;

// Finds the shared files by looking at the disk on each call. An earlier folder that still exists
// takes settings and state alike; without one, configURL() and sharedStateURL() send them to
// separate folders. The two make functions wrap these lookups and the move's lock in callbacks for
// the stores, while sharedItems() follows the same choice to list what exists.
std::vector<fs::path> AppGroupConfig::earlierFolders(const platform::FileManager& fileManager)
{
    const fs::path data = fileManager.dataDirectory();
    std::vector<fs::path> folders;
    for (const std::string_view group : {identifier, legacyIdentifier})
        folders.push_back(data / group / "Application Support" / "Tervalin");
    return folders;
}

// If both folders exist, the current group's is taken and the legacy one is passed over.
std::optional<fs::path> AppGroupConfig::earlierFolderInUse(const platform::FileManager& fileManager)
{
    for (fs::path& folder : earlierFolders(fileManager)) {
        if (fileManager.isDirectory(folder))
            return std::move(folder);
    }
    return std::nullopt;
}

fs::path AppGroupConfig::moveLockFile() { return platform::userRuntimeDirectory() / moveLockFileName; }

SharedFileLocation::MoveLock AppGroupConfig::moveLockWhileEarlierFolderInUse(
    std::shared_ptr<platform::FileManager> fileManager)
{
    // The check runs when the lock is asked for, not when the store is made, so a long-lived store
    // stops getting the lock once the folder is gone. The lambda shares ownership of the file
    // manager it needs for that.
    return [files = std::move(fileManager)]() -> std::optional<fs::path> {
        if (!earlierFolderInUse(*files))
            return std::nullopt;
        // Reached only with an earlier folder in place, so an unusable runtime directory raises no
        // error here otherwise.
        return moveLockFile();
    };
}

fs::path AppGroupConfig::configURL(const platform::FileManager& fileManager)
{
    return earlierFolderInUse(fileManager).value_or(platform::ApplicationFolders::settings(fileManager))
         / configFileName;
}

fs::path AppGroupConfig::sharedStateURL(const platform::FileManager& fileManager, std::string_view fileName)
{
    return earlierFolderInUse(fileManager).value_or(platform::ApplicationFolders::state(fileManager)) / fileName;
}

// The dot is part of the prefix: "config.json" matches, "configuration.json" does not.
bool AppGroupConfig::isSettingsFile(std::string_view fileName) { return fileName.starts_with("config."); }

std::vector<fs::path> AppGroupConfig::sharedItems(const platform::FileManager& fileManager)
{
    // The folder stands for all its content as one path, and the separate settings and state
    // folders are not looked at.
    if (auto earlier = earlierFolderInUse(fileManager))
        return {std::move(*earlier)};
    std::vector<fs::path> items;
    const fs::path settings = platform::ApplicationFolders::settings(fileManager);
    try {
        for (fs::path& item : fileManager.contentsOfDirectory(settings)) {
            if (isSettingsFile(item.filename().string()))
                items.push_back(std::move(item));
        }
    } catch (const std::exception&) {
        // No settings folder, or one that cannot be listed: config.json is
        // what must go, if it is there.
        if (fileManager.fileExists(settings / configFileName))
            items.push_back(settings / configFileName);
    }
    const fs::path state = platform::ApplicationFolders::state(fileManager);
    // State files are found by exact name, not by prefix, so a new one must be entered in
    // sharedStateFileNames to be listed here.
    for (const std::string_view name : sharedStateFileNames) {
        if (fileManager.fileExists(state / name))
            items.push_back(state / name);
    }
    return items;
}

FileConfigStore AppGroupConfig::makeStore(std::shared_ptr<platform::FileManager> fileManager)
{
    // The lambda copies the pointer because fileManager is needed again for the lock and is moved
    // away only in the last step.
    SharedFileLocation location([files = fileManager] { return configURL(*files); },
                                moveLockWhileEarlierFolderInUse(fileManager));
    return FileConfigStore(std::move(location), std::move(fileManager));
}

RuntimePauseStore AppGroupConfig::makeRuntimePauseStore(std::shared_ptr<platform::FileManager> fileManager)
{
    SharedFileLocation location(
        [files = fileManager] { return sharedStateURL(*files, RuntimePauseStore::fileName); },
        moveLockWhileEarlierFolderInUse(fileManager));
    return RuntimePauseStore(std::move(location), std::move(fileManager));
}

} // namespace vantrel::core
