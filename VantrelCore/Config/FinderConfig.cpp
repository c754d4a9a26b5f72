// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/FinderConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

// Converts the Finder section to and from JSON. Decoding starts from a record holding the defaults
// and lets decodeLenient overwrite one member at a time, so a file that lacks keys still gives a
// complete record.
FinderConfig decodeFinderConfig(const platform::json::Reader& reader)
{
    reader.object();
    FinderConfig config;
    decodeLenient(reader.member("cutPasteMove"), config.cutPasteMove, decodeBool);
    decodeLenient(reader.member("f2RenameEnterOpen"), config.f2RenameEnterOpen, decodeBool);
    decodeLenient(reader.member("deleteToTrash"), config.deleteToTrash, decodeBool);
    decodeLenient(reader.member("controlClickMultiSelect"), config.controlClickMultiSelect, decodeBool);
    decodeLenient(reader.member("addressBar"), config.addressBar, decodeBool);
    decodeLenient(reader.member("showExtensions"), config.showExtensions, decodeBool);
    decodeLenient(reader.member("showHidden"), config.showHidden, decodeBool);
    decodeLenient(reader.member("newFileContextItems"), config.newFileContextItems, decodeBool);
    return config;
}

platform::json::Value encode(const FinderConfig& config)
{
    // Members at their default are written too, so a saved choice survives a later change of
    // default. The keys must match those read above: a misspelt one would be taken as missing and
    // silently fall back to the default.
    return platform::json::Object{
        {"cutPasteMove", config.cutPasteMove},
        {"f2RenameEnterOpen", config.f2RenameEnterOpen},
        {"deleteToTrash", config.deleteToTrash},
        {"controlClickMultiSelect", config.controlClickMultiSelect},
        {"addressBar", config.addressBar},
        {"showExtensions", config.showExtensions},
        {"showHidden", config.showHidden},
        {"newFileContextItems", config.newFileContextItems},
    };
}

} // namespace vantrel::core
