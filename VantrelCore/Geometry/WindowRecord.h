// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// One on-screen window as the window agent reports it; identified by its
// window number.
struct VantrelWindowRecord {
    std::uint32_t windowID = 0;
    std::int32_t processID = 0;
    // Absent when the owning application has no bundle identifier.
    std::optional<std::string> bundleID;
    std::string appName;
    std::string title;
    bool isMinimized = false;
    bool isFrontmost = false;

    std::uint32_t id() const { return windowID; }

    friend bool operator==(const VantrelWindowRecord&, const VantrelWindowRecord&) = default;
};

VantrelWindowRecord decodeWindowRecord(const platform::json::Reader& reader);
platform::json::Value encode(const VantrelWindowRecord& window);

// The window list payload: a JSON array of records.
std::vector<VantrelWindowRecord> decodeWindowRecords(const platform::json::Reader& reader);
platform::json::Value encode(const std::vector<VantrelWindowRecord>& windows);

} // namespace vantrel::core
