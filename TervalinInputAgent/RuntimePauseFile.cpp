/*
 * Takes the folder that holds the configuration file and builds the pause store on a path inside
 * it, keeping no state between calls.
 */
#include "TervalinInputAgent/RuntimePauseFile.h"

#include "VantrelCore/Store/AppGroupConfig.h"

namespace tervalin::input_agent {

vantrel::core::RuntimePauseStore runtimePauseStore(const std::shared_ptr<platform::FileManager>& fileManager)
{
    const auto configURL = vantrel::core::AppGroupConfig::configURL(*fileManager);
    return vantrel::core::RuntimePauseStore(
        configURL.parent_path() / vantrel::core::RuntimePauseStore::fileName, fileManager);
}

} // namespace tervalin::input_agent
