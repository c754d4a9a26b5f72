// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Finder/FinderCutSet.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "VantrelCore/Store/SharedFileLocation.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vantrel::core {

// Where the files the programs share are: config.json with its copies among
// the settings ($XDG_CONFIG_HOME/tervalin), the run-time pause, the pointer's
// originals and the file managers' cut set among the state
// ($XDG_STATE_HOME/tervalin). Earlier versions kept all of them in one
// folder inside their group container; while such a folder is still in
// place (the application moves its content at its first start, and a move
// that failed leaves it), it stays the one in use for every program, so
// that a program started before the application, or after a failed move,
// reads and writes what the others do. Nothing is created by asking.
class AppGroupConfig {
public:
    AppGroupConfig() = delete;

    // The application group of every delivered program, and that of earlier
    // releases: the names of the earlier folders' containers.
    static constexpr std::string_view identifier = "K3T8W2R6VM.com.caldremon.tervalin";
    static constexpr std::string_view legacyIdentifier = "group.com.caldremon.tervalin";
    static constexpr std::string_view configFileName = "config.json";

    // <data>/<group>/Application Support/Tervalin for the current group, then
    // for the legacy one.
    static std::vector<std::filesystem::path> earlierFolders(const platform::FileManager& fileManager);
    // The first of the earlier folders that is still in place.
    static std::optional<std::filesystem::path> earlierFolderInUse(const platform::FileManager& fileManager);

    // The lock of the move of the earlier folders, in the runtime directory:
    // the application holds it alone while it moves them, and a program
    // that writes a shared file holds it with others while an earlier
    // folder is in place (moveLockWhileEarlierFolderInUse), so that no write
    // lands in a folder that is on its way out.
    static constexpr std::string_view moveLockFileName = "earlier-version-move.lock";
    // Throws platform::RuntimeDirectoryError when the runtime directory
    // cannot be made or is not safe.
    static std::filesystem::path moveLockFile();
    // The move's lock while an earlier folder is in place; none otherwise,
    // as nothing is then left to move.
    static SharedFileLocation::MoveLock moveLockWhileEarlierFolderInUse(
        std::shared_ptr<platform::FileManager> fileManager);

    // Throw FileError when there is no home directory to put them in.
    static std::filesystem::path configURL(const platform::FileManager& fileManager);
    static std::filesystem::path sharedStateURL(const platform::FileManager& fileManager, std::string_view fileName);
    // Whether a shared file of this name is a setting (config.json and its
    // last-good and corrupt copies) rather than state.
    static bool isSettingsFile(std::string_view fileName);
    // The shared files that are state: the runtime pause, the pointer's
    // originals, the file managers' cut set and its lock.
    static constexpr std::array<std::string_view, 4> sharedStateFileNames{
        RuntimePauseStore::fileName, "pointer-originals.json", FinderCutSet::fileName, "finder-cut-set.json.lock"};
    // What the shared files are on disk now, to remove them all: the earlier
    // folder in use, or the settings files beside config.json and the shared
    // state files. Only what exists.
    static std::vector<std::filesystem::path> sharedItems(const platform::FileManager& fileManager);

    // Stores that find their file afresh at each use, and write it under
    // the move's lock while an earlier folder is in place.
    static FileConfigStore makeStore(std::shared_ptr<platform::FileManager> fileManager);
    static RuntimePauseStore makeRuntimePauseStore(std::shared_ptr<platform::FileManager> fileManager);
};

} // namespace vantrel::core
