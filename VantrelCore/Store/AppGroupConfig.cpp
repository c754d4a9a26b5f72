#include "VantrelCore/Store/AppGroupConfig.h"

#include <exception>
#include <utility>
#include <vector>

namespace vantrel::core {

namespace fs = std::filesystem;

namespace {

fs::path configFolderIn(const fs::path& containerRoot)
{
    return containerRoot / "Application Support" / "Tervalin";
}

// An empty file. A marker that cannot be written only means the (harmless)
// checks run again at the next start.
void writeMarker(const fs::path& marker, platform::FileManager& fileManager)
{
    try {
        fileManager.createFile(marker, {});
    } catch (const std::exception&) {
    }
}

} // namespace

fs::path AppGroupConfig::configURL(const platform::FileManager& fileManager)
{
    if (const auto container = fileManager.containerForApplicationGroup(identifier))
        return configFolderIn(*container) / configFileName;
    return debugConfigURL(fileManager);
}

fs::path AppGroupConfig::debugConfigURL(const platform::FileManager& fileManager)
{
    const std::vector<fs::path> supportDirectories = fileManager.applicationSupportDirectories();
    const fs::path support = supportDirectories.empty()
                                 ? fileManager.homeDirectory() / "Library" / "Application Support"
                                 : supportDirectories.front();
    return support / "Tervalin-Debug" / configFileName;
}

bool AppGroupConfig::migrateLegacyContainerIfNeeded(platform::FileManager& fileManager)
{
    const auto container = fileManager.containerForApplicationGroup(identifier);
    if (!container)
        return false;
    const auto legacyContainer = fileManager.containerForApplicationGroup(legacyIdentifier);
    if (!legacyContainer)
        return false;
    return migrateLegacyContainer(*legacyContainer, *container, fileManager);
}

bool AppGroupConfig::migrateLegacyContainer(const fs::path& from, const fs::path& to,
                                            platform::FileManager& fileManager)
{
    const fs::path marker = to / migrationMarkerName;
    if (fileManager.fileExists(marker))
        return false;

    try {
        fileManager.createDirectory(to, true);
    } catch (const std::exception&) {
    }

    const fs::path legacyFolder = configFolderIn(from);
    const fs::path newFolder = configFolderIn(to);
    const fs::path newConfig = newFolder / configFileName;
    if (fileManager.fileExists(newConfig) || !fileManager.fileExists(legacyFolder / configFileName)) {
        writeMarker(marker, fileManager);
        return false;
    }

    std::vector<fs::path> items;
    try {
        items = fileManager.contentsOfDirectory(legacyFolder);
    } catch (const std::exception&) {
        // No marker: the attempt repeats at the next start.
        return false;
    }

    try {
        fileManager.createDirectory(newFolder, true);
    } catch (const std::exception&) {
    }

    for (const fs::path& item : items) {
        const fs::path target = newFolder / item.filename();
        if (fileManager.fileExists(target))
            continue;
        try {
            // A copy appears whole or not at all, so an interrupted migration
            // never leaves a partial config.json behind.
            fileManager.copyItem(item, target);
        } catch (const std::exception&) {
        }
    }

    if (!fileManager.fileExists(newConfig))
        return false;
    writeMarker(marker, fileManager);
    return true;
}

FileConfigStore AppGroupConfig::makeStore(std::shared_ptr<platform::FileManager> fileManager)
{
    const fs::path url = configURL(*fileManager);
    return FileConfigStore(url, std::move(fileManager));
}

} // namespace vantrel::core
