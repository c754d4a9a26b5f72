#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Runtime/CoreError.h"

#include "Platform/Json/JsonValue.h"

#include <string>
#include <string_view>

namespace vantrel::core {

// A configuration document that cannot be read: not JSON, a top level that is
// no object, or a known member of the wrong shape. what() names the key path
// ("taskbar.pinned[2]: expected a string"); path() is empty when the text is
// not JSON at all.
class ConfigDecodeError : public CoreError {
public:
    ConfigDecodeError(std::string path, std::string problem);
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// Decodes a document, keeps what it does not know, migrates it to the
// current schema and normalises it. Throws ConfigDecodeError.
VantrelConfig decodeConfig(std::string_view jsonBytes);
VantrelConfig decodeConfigValue(const platform::json::Value& document);

// The record as one JSON object: every known key, the kept nested members
// put back into their sections, then the unknown top-level members. Does not
// normalise.
platform::json::Value encodeConfigValue(const VantrelConfig& config);

// The configuration file form (sorted keys, two-space indent). Throws
// platform::json::WriteError when a number is not finite; a normalised record
// never holds one.
std::string encodeConfig(const VantrelConfig& config);

} // namespace vantrel::core
