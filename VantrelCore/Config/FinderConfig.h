// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// The Finder section ("finder"). Lenient: a missing or null key takes the
// member initialiser, which is also the default.
struct FinderConfig {
    bool cutPasteMove = true;
    // F2 renames and Return opens.
    bool f2RenameEnterOpen = true;
    // Forward delete sends the selection to the Trash.
    bool deleteToTrash = true;
    // Control-click adds to the selection as Command-click does.
    bool controlClickMultiSelect = true;
    // Control-L or a click on a window's title opens the go-to-folder field.
    bool addressBar = true;
    bool showExtensions = false;
    bool showHidden = false;
    bool newFileContextItems = true;

    bool operator==(const FinderConfig&) const = default;
};

FinderConfig decodeFinderConfig(const platform::json::Reader& reader);
platform::json::Value encode(const FinderConfig& config);

} // namespace vantrel::core
