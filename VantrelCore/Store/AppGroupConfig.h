#pragma once

#include "VantrelCore/Store/FileConfigStore.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace vantrel::core {

// Where the shared configuration folder is, and the one-time move of the
// data of earlier releases' group container into the current one.
class AppGroupConfig {
public:
    AppGroupConfig() = delete;

    // The application group of every delivered program.
    static constexpr std::string_view identifier = "K3T8W2R6VM.com.caldremon.tervalin";
    // The group of earlier releases.
    static constexpr std::string_view legacyIdentifier = "group.com.caldremon.tervalin";
    static constexpr std::string_view configFileName = "config.json";
    // At the root of the current container; once it exists the migration
    // never runs again for that container.
    static constexpr std::string_view migrationMarkerName = ".migrated-from-legacy-group";

    // <container>/Application Support/Tervalin/config.json, or without a
    // container <first Application Support directory, else
    // home/Library/Application Support>/Tervalin-Debug/config.json. Creates
    // nothing. The other shared files live beside it. Throws FileError only
    // when there is neither a container, nor an Application Support
    // directory, nor a home directory to put the file in.
    static std::filesystem::path configURL(const platform::FileManager& fileManager);
    // The fallback location used when there is no container.
    static std::filesystem::path debugConfigURL(const platform::FileManager& fileManager);

    // Copies the legacy container's configuration folder into the current
    // container unless the marker says it was done. True only when data was
    // copied and a config.json now exists in the current folder. Never
    // throws. The legacy group's container is looked up the same way as the
    // current one.
    static bool migrateLegacyContainerIfNeeded(platform::FileManager& fileManager);
    // The copy itself, between two container roots. Never throws; never
    // overwrites and never removes anything.
    static bool migrateLegacyContainer(const std::filesystem::path& from, const std::filesystem::path& to,
                                       platform::FileManager& fileManager);

    // A store at configURL(); does not migrate.
    static FileConfigStore makeStore(std::shared_ptr<platform::FileManager> fileManager);
};

} // namespace vantrel::core
