// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/RuntimePauseStore.h"

#include "VantrelCore/Store/MissingFile.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <exception>
#include <string>
#include <utility>

namespace vantrel::core {

RuntimePauseStore::RuntimePauseStore(SharedFileLocation url, std::shared_ptr<platform::FileManager> fileManager)
    : url_(std::move(url)), fileManager_(std::move(fileManager))
{
}

bool RuntimePauseStore::load() const
{
    std::string bytes;
    try {
        bytes = url_.read(*fileManager_);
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
    const std::string bytes =
        platform::json::write(platform::json::Value(paused), platform::json::WriteStyle::compact);
    url_.write(*fileManager_, [&](const std::filesystem::path& url) { fileManager_->writeFileAtomically(url, bytes); });
}

} // namespace vantrel::core
