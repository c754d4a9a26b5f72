// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderMoveOperation.h"

#include "VantrelCore/Finder/FileURL.h"

namespace vantrel::core {

FinderMoveOperation decodeFinderMoveOperation(const platform::json::Reader& reader)
{
    reader.object();
    return {decodeFileURL(reader.member("sourceURL")), decodeFileURL(reader.member("destinationURL"))};
}

platform::json::Value encode(const FinderMoveOperation& operation)
{
    return platform::json::Object{
        {"sourceURL", fileURLString(operation.source)},
        {"destinationURL", fileURLString(operation.destination)},
    };
}

} // namespace vantrel::core
