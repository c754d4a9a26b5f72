// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Finder/FinderCutSet.h"

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include <filesystem>
#include <optional>

namespace vantrel::finder_extension {

// finder-cut-set.json among the shared state (a pending cut is no setting):
// the cut that the menu reads and the helper's actions change. Holds only its location;
// every call goes to the disk.
class FinderCutSetFile {
public:
    FinderCutSetFile(std::filesystem::path location, platform::FileManager& files);

    // Where the programs share it (AppGroupConfig::sharedStateURL).
    static std::filesystem::path defaultLocation(const platform::FileManager& files);

    const std::filesystem::path& location() const { return location_; }
    // finder-cut-set.json.lock beside it: held by an action for its whole
    // read-change-write, so actions never interleave.
    std::filesystem::path lockLocation() const;
    // Creates the folder when missing and takes that lock, which is held
    // until the returned one goes; throws FileError.
    platform::ExclusiveFileLock lock();

    // The cut set; nothing when the file is missing, unreadable or does not
    // decode, which the menu treats alike and reports nowhere.
    std::optional<vantrel::core::FinderCutSet> read() const;
    // The cut set; throws FileError when it cannot be read and the JSON
    // layer's errors when it does not decode.
    vantrel::core::FinderCutSet load() const;
    // Creates the folder first, then replaces the file atomically; throws
    // FileError.
    void store(const vantrel::core::FinderCutSet& cutSet);
    // Removes the file when there is one; throws FileError.
    void remove();

private:
    std::filesystem::path location_;
    platform::FileManager& files_;
};

} // namespace vantrel::finder_extension
