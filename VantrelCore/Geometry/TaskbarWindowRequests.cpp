// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

// Converts the taskbar's preview, close and re-minimise requests to and from JSON objects, one
// decoder and one encoder for each. Window records go through the record functions, so their
// format is defined in one place. A key renamed in an encoder must change in its decoder too.
TaskbarPreviewRequest decodeTaskbarPreviewRequest(const platform::json::Reader& reader)
{
    reader.object();
    // The list is passed as a present value, so an empty one stays empty; the constructor's
    // fallback to the hovered window applies only when no list is passed.
    return TaskbarPreviewRequest(decodeWindowRecord(reader.member("window")),
                                 decodeWindowRecords(reader.member("windows")));
}

platform::json::Value encode(const TaskbarPreviewRequest& request)
{
    return platform::json::Object{
        {"window", encode(request.window)},
        {"windows", encode(request.windows)},
    };
}

TaskbarWindowRequest decodeTaskbarWindowRequest(const platform::json::Reader& reader)
{
    reader.object();
    return {decodeWindowRecord(reader.member("window"))};
}

platform::json::Value encode(const TaskbarWindowRequest& request)
{
    return platform::json::Object{{"window", encode(request.window)}};
}

ReminimizeWindowsRequest decodeReminimizeWindowsRequest(const platform::json::Reader& reader)
{
    reader.object();
    return {reader.member("bundleID").string(), decodeStringList(reader.member("titles"))};
}

platform::json::Value encode(const ReminimizeWindowsRequest& request)
{
    return platform::json::Object{
        {"bundleID", request.bundleID},
        {"titles", encodeStringList(request.titles)},
    };
}

} // namespace vantrel::core
