#include "VantrelCore/Store/RuntimePauseStore.h"

#include "VantrelCore/Store/MissingFile.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <exception>
#include <string>
#include <utility>

namespace vantrel::core {

RuntimePauseStore::RuntimePauseStore(std::filesystem::path url, std::shared_ptr<platform::FileManager> fileManager)
    : url_(std::move(url)), fileManager_(std::move(fileManager))
{
}

bool RuntimePauseStore::load() const
{
    std::string bytes;
    try {
        bytes = fileManager_->readFile(url_);
    } catch (const platform::FileError& error) {
        // Only a file that is certainly not there means running; one that
        // cannot even be looked at (a folder without search permission)
        // might hold true.
        return !isMissingFileError(error);
    } catch (const std::exception&) {
        return true;
    }
    try {
        const platform::json::Value value = platform::json::parse(bytes);
        return value.isBool() ? value.asBool() : true;
    } catch (const std::exception&) {
        return true;
    }
}

void RuntimePauseStore::save(bool paused) const
{
    fileManager_->createDirectory(url_.parent_path(), true);
    fileManager_->writeFileAtomically(url_, platform::json::write(platform::json::Value(paused),
                                                                  platform::json::WriteStyle::compact));
}

} // namespace vantrel::core
