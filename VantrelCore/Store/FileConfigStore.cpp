// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/FileConfigStore.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Store/ConfigStoreError.h"
#include "VantrelCore/Store/MissingFile.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <string>
#include <utility>

namespace vantrel::core {

namespace fs = std::filesystem;

namespace {

// A file too large to be a configuration is refused before it is read into
// memory. Anything that keeps the size from being told leaves the decision
// to the read and the decoder, which check again.
bool isTooLargeToBeAConfig(const platform::FileManager& files, const fs::path& url)
{
    try {
        const auto attributes = files.attributes(files.realpath(url));
        return attributes.type == platform::FileType::regular && attributes.size > maximumConfigSize;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

FileConfigStore::FileConfigStore(SharedFileLocation configURL, std::shared_ptr<platform::FileManager> fileManager)
    : configURL_(std::move(configURL)), fileManager_(std::move(fileManager))
{
}

fs::path FileConfigStore::lastGoodURL() const
{
    fs::path url = configURL();
    url += ".last-good";
    return url;
}

VantrelConfig FileConfigStore::load()
{
    if (isTooLargeToBeAConfig(*fileManager_, configURL()))
        throw ConfigStoreError::corruptConfig();
    std::string bytes;
    try {
        bytes = configURL_.read(*fileManager_);
    } catch (const platform::FileError& error) {
        // Only a file that is certainly not there means defaults. A folder
        // that cannot be searched may hide the user's configuration, and
        // running on defaults would look like it had been lost.
        if (isMissingFileError(error))
            return VantrelConfig::defaults();
        throw;
    }
    try {
        return decodeConfig(bytes);
    } catch (const ConfigDecodeError&) {
        // What exactly is wrong does not matter to the caller: it backs the
        // file up and falls back to the last good copy either way.
        throw ConfigStoreError::corruptConfig();
    }
}

void FileConfigStore::save(const VantrelConfig& config)
{
    const std::string bytes = encodeConfig(config.normalized());
    // Never write what the next load would refuse as damaged.
    if (bytes.size() > maximumConfigSize)
        throw CoreError("the configuration would take " + std::to_string(bytes.size()) + " bytes, more than the "
                        + std::to_string(maximumConfigSize) + " a configuration file may hold");
    // config.json first: a crash between the two writes leaves the new file
    // in place and the previous last-good copy beside it, both whole.
    configURL_.write(*fileManager_, [&](const fs::path& url) {
        fileManager_->writeFileAtomically(url, bytes);
        fs::path lastGood = url;
        lastGood += ".last-good";
        fileManager_->writeFileAtomically(lastGood, bytes);
    });
}

VantrelConfig FileConfigStore::loadLastGood() const
{
    if (isTooLargeToBeAConfig(*fileManager_, lastGoodURL()))
        throw ConfigDecodeError({}, "larger than " + std::to_string(maximumConfigSize) + " bytes");
    return decodeConfig(fileManager_->readFile(lastGoodURL()));
}

fs::path FileConfigStore::recoverCorruptConfig() const
{
    const fs::path url = configURL();
    const fs::path backup = url.parent_path() / ("config.corrupt." + platform::makeUuid() + ".json");
    fileManager_->copyItem(url, backup);
    return backup;
}

} // namespace vantrel::core
