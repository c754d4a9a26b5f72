// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderCutSet.h"

#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/SectionCoding.h"
#include "VantrelCore/Finder/FileURL.h"

#include <stdexcept>

namespace vantrel::core {

FinderCutSet decodeFinderCutSet(const platform::json::Reader& reader)
{
    reader.object();
    FinderCutSet cutSet;
    cutSet.files = decodeList(reader.member("fileURLs"), decodeFileURL);
    const auto createdAt = reader.member("createdAt");
    try {
        cutSet.createdAt = platform::wallTimeFromReferenceSeconds(createdAt.number());
    } catch (const std::out_of_range&) {
        createdAt.fail("date out of range");
    }
    return cutSet;
}

platform::json::Value encode(const FinderCutSet& cutSet)
{
    return platform::json::Object{
        {"fileURLs",
         encodeList(cutSet.files, [](const auto& path) { return platform::json::Value(fileURLString(path)); })},
        {"createdAt", platform::secondsSinceReferenceDate(cutSet.createdAt)},
    };
}

std::string finderCutSetFileContents(const FinderCutSet& cutSet)
{
    return platform::json::write(encode(cutSet), platform::json::WriteStyle::compact);
}

FinderCutSet finderCutSetFromFileContents(std::string_view bytes)
{
    const platform::json::Value document = platform::json::parse(bytes);
    return decodeFinderCutSet(platform::json::Reader(document));
}

} // namespace vantrel::core
