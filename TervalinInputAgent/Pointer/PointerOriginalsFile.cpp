// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/PointerOriginalsFile.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Store/AppGroupConfig.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

namespace tervalin::input_agent {

namespace json = platform::json;

namespace {

// The flat value the controller itself writes; never an original.
constexpr double flatValue = -1.0;

} // namespace

PointerOriginalsFile::PointerOriginalsFile(std::shared_ptr<platform::FileManager> fileManager)
    : fileManager_(std::move(fileManager))
{
}

std::filesystem::path PointerOriginalsFile::url() const
{
    return vantrel::core::AppGroupConfig::sharedStateURL(*fileManager_, fileName);
}

// Hands over a callable instead of a path, so the folder is looked up when the location asks for
// it. The callable holds this object's pointer, so the location must not outlive it; load and save
// each use theirs as a temporary.
vantrel::core::SharedFileLocation PointerOriginalsFile::location() const
{
    return vantrel::core::SharedFileLocation([this] { return url(); },
                                             vantrel::core::AppGroupConfig::moveLockWhileEarlierFolderInUse(fileManager_));
}

std::optional<PointerOriginals> PointerOriginalsFile::load() const
{
    json::Value document;
    try {
        // Reading and parsing share one try, so a file that cannot be read and one with broken
        // JSON end alike.
        document = json::parse(location().read(*fileManager_));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    // The whole file or nothing: one entry of the wrong shape rejects it.
    for (const auto& [service, values] : document.asObject()) {
        if (!values.isObject())
            return std::nullopt;
        for (const auto& [property, value] : values.asObject()) {
            if (!value.isNumber())
                return std::nullopt;
        }
    }

    // The shapes were all checked above, so this pass can take each object and number without
    // testing again.
    PointerOriginals originals;
    for (const auto& [service, values] : document.asObject()) {
        std::map<std::string, platform::HIDPropertyValue> kept;
        for (const auto& [property, value] : values.asObject()) {
            // The exact comparison is sound because -1 has an exact floating-point form. From
            // {"42": {"a": -1, "b": 0.5}} only b is kept.
            if (value.asDouble() != flatValue)
                kept.emplace(property, platform::HIDPropertyValue::floating(value.asDouble()));
        }
        // A service whose values were all flat would otherwise stay as an empty entry: {"42":
        // {"a": -1}} leaves no trace of 42.
        if (!kept.empty())
            originals.emplace(service, std::move(kept));
    }
    // May be an empty table, which means a well-formed file with no originals in it, unlike the
    // nothing returned above.
    return originals;
}

bool PointerOriginalsFile::save(const PointerOriginals& originals) const
{
    json::Object document;
    for (const auto& [service, values] : originals) {
        json::Object numbers;
        for (const auto& [property, value] : values) {
            // A value that is not numeric is skipped here without failing the save. The flat value
            // is not filtered on this side; load drops it.
            const auto number = value.number();
            if (number && std::isfinite(*number))
                numbers.emplace(property, *number);
        }
        if (!numbers.empty())
            document.emplace(service, std::move(numbers));
    }
    try {
        // The text is complete before the write starts, so a failure to serialize leaves the old
        // file as it was. The callback writes to the target it is given and does not look up the
        // path itself.
        const std::string bytes = json::write(document, json::WriteStyle::compact);
        location().write(*fileManager_, [&](const std::filesystem::path& target) {
            fileManager_->writeFileAtomically(target, bytes);
        });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace tervalin::input_agent
