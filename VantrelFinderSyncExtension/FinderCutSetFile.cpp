// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderCutSetFile.h"

#include "VantrelCore/Store/AppGroupConfig.h"

#include <exception>

namespace vantrel::finder_extension {

using vantrel::core::FinderCutSet;

// Keeps the pending cut in one file and guards changes to it with a lock file beside it. An action
// takes lock() first and keeps the result while it calls load, store or remove, because none of
// these takes the lock itself. read() wraps load() for a caller that only needs a usable cut or
// none.
FinderCutSetFile::FinderCutSetFile(std::filesystem::path location, platform::FileManager& files)
    : location_(std::move(location)), files_(files)
{
}

std::filesystem::path FinderCutSetFile::defaultLocation(const platform::FileManager& files)
{
    return vantrel::core::AppGroupConfig::sharedStateURL(files, FinderCutSet::fileName);
}

std::filesystem::path FinderCutSetFile::lockLocation() const
{
    // The lock has its own file because store() replaces the cut set file and remove() deletes it;
    // a lock on that file would stay with the old one.
    return location_.parent_path() / (location_.filename().string() + ".lock");
}

platform::ExclusiveFileLock FinderCutSetFile::lock()
{
    files_.createDirectory(location_.parent_path(), true);
    return platform::ExclusiveFileLock(lockLocation());
}

std::optional<FinderCutSet> FinderCutSetFile::read() const
{
    try {
        return load();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

FinderCutSet FinderCutSetFile::load() const
{
    return vantrel::core::finderCutSetFromFileContents(files_.readFile(location_));
}

void FinderCutSetFile::store(const FinderCutSet& cutSet)
{
    files_.createDirectory(location_.parent_path(), true);
    files_.writeFileAtomically(location_, vantrel::core::finderCutSetFileContents(cutSet));
}

void FinderCutSetFile::remove()
{
    if (files_.fileExists(location_))
        files_.removeItem(location_);
}

} // namespace vantrel::finder_extension
