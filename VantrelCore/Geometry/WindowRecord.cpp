// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/WindowRecord.h"

#include "VantrelCore/Config/SectionCoding.h"

#include <limits>

namespace vantrel::core {

// Converts window records, single or in lists, to and from JSON. The list functions apply the
// single-record ones to the elements, so a new field needs adding only to that pair.
VantrelWindowRecord decodeWindowRecord(const platform::json::Reader& reader)
{
    reader.object();
    VantrelWindowRecord window;
    // The bounds given to integer() are those of the field's own type, so the narrowing cast keeps
    // the value of a number within them.
    window.windowID = static_cast<std::uint32_t>(
        reader.member("windowID").integer(0, std::numeric_limits<std::uint32_t>::max()));
    window.processID = static_cast<std::int32_t>(reader.member("processID").integer(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    window.bundleID = reader.member("bundleID").optionalString();
    window.appName = reader.member("appName").string();
    window.title = reader.member("title").string();
    window.isMinimized = reader.member("isMinimized").boolean();
    window.isFrontmost = reader.member("isFrontmost").boolean();
    return window;
}

platform::json::Value encode(const VantrelWindowRecord& window)
{
    platform::json::Object object{
        {"windowID", window.windowID},
        {"processID", window.processID},
        {"appName", window.appName},
        {"title", window.title},
        {"isMinimized", window.isMinimized},
        {"isFrontmost", window.isFrontmost},
    };
    // The key is left out, rather than written as null, when there is no bundle identifier.
    if (window.bundleID)
        object.emplace("bundleID", *window.bundleID);
    return object;
}

std::vector<VantrelWindowRecord> decodeWindowRecords(const platform::json::Reader& reader)
{
    return decodeList(reader, decodeWindowRecord);
}

platform::json::Value encode(const std::vector<VantrelWindowRecord>& windows)
{
    // The lambda selects the single-record overload; the bare name encode would be ambiguous as an
    // argument.
    return encodeList(windows, [](const VantrelWindowRecord& window) { return encode(window); });
}

} // namespace vantrel::core
