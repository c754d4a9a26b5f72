// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::core {

// The files the user cut in the file manager, waiting for a paste. Stored in
// finder-cut-set.json in the configuration folder as one compact object:
// "fileURLs", the items' "file" URL texts in selection order, and
// "createdAt", seconds since 2001-01-01T00:00:00Z.
struct FinderCutSet {
    static constexpr std::string_view fileName = "finder-cut-set.json";

    std::vector<std::filesystem::path> files;
    platform::WallTime createdAt{};

    friend bool operator==(const FinderCutSet&, const FinderCutSet&) = default;
};

// Both members are required; other members are ignored.
FinderCutSet decodeFinderCutSet(const platform::json::Reader& reader);
platform::json::Value encode(const FinderCutSet& cutSet);

// The bytes of finder-cut-set.json, and back. Reading throws
// platform::json::ParseError or DecodeError.
std::string finderCutSetFileContents(const FinderCutSet& cutSet);
FinderCutSet finderCutSetFromFileContents(std::string_view bytes);

} // namespace vantrel::core
