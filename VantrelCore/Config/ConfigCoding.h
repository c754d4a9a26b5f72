// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Runtime/CoreError.h"

#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::core {

// What a configuration may be at most. Real files are a few kilobytes and a
// handful of levels deep; the limits only keep a hostile file (members nested
// hundreds of levels deep, whose indented form is hundreds of times larger
// than the file) from exhausting memory and disk when it is saved again. With
// both, the indented form of anything accepted stays within a few dozen times
// the limit in the worst case.
//
// The text of a file or a pushed configuration, in bytes; the file as saved
// must fit too, so that everything written can be read again.
inline constexpr std::size_t maximumConfigSize = 1024 * 1024;
// Nesting levels of the whole document, the top-level object being the
// first. The known sections reach six.
inline constexpr std::size_t maximumConfigDepth = 32;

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
// current schema and normalises it. Throws ConfigDecodeError, also for a text
// larger than maximumConfigSize or a document nested deeper than
// maximumConfigDepth.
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
