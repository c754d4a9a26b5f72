#include "VantrelCore/Store/FileConfigStore.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Store/ConfigStoreError.h"
#include "VantrelCore/Store/MissingFile.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <string>
#include <utility>

namespace vantrel::core {

namespace fs = std::filesystem;

FileConfigStore::FileConfigStore(fs::path configURL, std::shared_ptr<platform::FileManager> fileManager)
    : configURL_(std::move(configURL)), fileManager_(std::move(fileManager))
{
}

fs::path FileConfigStore::lastGoodURL() const
{
    fs::path url = configURL_;
    url += ".last-good";
    return url;
}

VantrelConfig FileConfigStore::load()
{
    std::string bytes;
    try {
        bytes = fileManager_->readFile(configURL_);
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
    fileManager_->createDirectory(configURL_.parent_path(), true);
    const std::string bytes = encodeConfig(config.normalized());
    // config.json first: a crash between the two writes leaves the new file
    // in place and the previous last-good copy beside it, both whole.
    fileManager_->writeFileAtomically(configURL_, bytes);
    fileManager_->writeFileAtomically(lastGoodURL(), bytes);
}

VantrelConfig FileConfigStore::loadLastGood() const
{
    return decodeConfig(fileManager_->readFile(lastGoodURL()));
}

fs::path FileConfigStore::recoverCorruptConfig() const
{
    const fs::path backup = configURL_.parent_path() / ("config.corrupt." + platform::makeUuid() + ".json");
    fileManager_->copyItem(configURL_, backup);
    return backup;
}

} // namespace vantrel::core
