// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// One item as the history file stores it: a JSON object with "text" (a text
// item), "imagePNG" (an image item's PNG bytes, standard Base64), "pinned"
// and "date" (seconds since 2001-01-01 00:00:00 UTC, with fraction). Item
// ids are not stored.
struct PersistedClipboardItem {
    std::optional<std::string> text;
    // The raw PNG bytes; null when absent.
    std::shared_ptr<const std::string> imagePNG;
    bool pinned = false;
    // Written always; may be missing in what is read.
    std::optional<double> date;

    friend bool operator==(const PersistedClipboardItem& lhs, const PersistedClipboardItem& rhs);
};

// The JSON text of the whole list: one compact array, in list order, absent
// fields left out.
std::string encodePersistedClipboardItems(const std::vector<PersistedClipboardItem>& items);

// The same text handed to `piece` a few hundred kilobytes at a time as it is
// made (each view valid for that call only): for a writer that seals and
// stores it as it goes, so the megabytes are never held whole.
void encodePersistedClipboardItems(const std::vector<PersistedClipboardItem>& items,
                                   const std::function<void(std::string_view)>& piece);

// Reads what encodePersistedClipboardItems writes. Keys it does not know are
// passed over and null counts as absent for "text", "imagePNG" and "date";
// text that is not JSON, anything but an array of objects, a missing or null
// "pinned", a value of the wrong type or Base64 that does not decode throws
// platform::json::DecodeError or platform::json::ParseError.
std::vector<PersistedClipboardItem> decodePersistedClipboardItems(std::string_view json);

} // namespace tervalin::app
