// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files that other programs read (the cut set) name items by "file" URL text,
// e.g. "file:///home/ann/My%20Report.pdf". Inside the program they are paths.
namespace vantrel::core {

// The URL text of an absolute path: "file://" followed by the path, with every
// byte outside the characters a URL path may hold percent-encoded.
std::string fileURLString(const std::filesystem::path& path);

// The path of a "file" URL (scheme in any letter case; host empty or
// "localhost"; query and fragment ignored), normalised without a trailing
// slash. Empty for anything else, for a relative path, and for escapes that
// are malformed or encode a NUL byte.
std::optional<std::filesystem::path> pathFromFileURL(std::string_view text);

// The scheme of URL text (letters, digits, "+", "-", "." after a first letter,
// before the first ":"), as written; empty when the text has none.
std::optional<std::string_view> urlScheme(std::string_view text);

// A JSON string holding a local "file" URL; anything else fails at the
// reader's path.
std::filesystem::path decodeFileURL(const platform::json::Reader& reader);

} // namespace vantrel::core
