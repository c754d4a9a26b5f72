// SPDX-License-Identifier: GPL-3.0-or-later
// The list rules of the clipboard history: de-duplicating insertion, order
// and cap.
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include "Tervalin/Clipboard/ClipboardText.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Whether `other` is the same copy as the new `item`: texts by canonical
// equivalence, images by their PNG bytes; an image without its PNG form is
// the same as nothing.
bool isSameCopy(const ClipboardItem& item, const ClipboardItem& other)
{
    if (const std::string* text = item.text()) {
        const std::string* otherText = other.text();
        return otherText != nullptr && canonicallyEqual(*text, *otherText);
    }
    if (!item.imageData || !other.imageData)
        return false;
    return item.imageData == other.imageData || *item.imageData == *other.imageData;
}

} // namespace

std::vector<ClipboardItem> ClipboardHistoryStore::inserting(ClipboardItem item, std::vector<ClipboardItem> list,
                                                            std::int64_t limit)
{
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const ClipboardItem& other) { return isSameCopy(item, other); });
    if (same != list.end()) {
        if (same->pinned)
            return normalized(std::move(list), limit);
        list.erase(same);
    }
    list.insert(list.begin(), std::move(item));
    return normalized(std::move(list), limit);
}

std::vector<ClipboardItem> ClipboardHistoryStore::normalized(std::vector<ClipboardItem> list, std::int64_t limit)
{
    std::stable_sort(list.begin(), list.end(), [](const ClipboardItem& a, const ClipboardItem& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.date > b.date;
    });
    std::vector<ClipboardItem> result;
    result.reserve(list.size());
    std::int64_t unpinned = 0;
    for (auto& item : list) {
        if (item.pinned || ++unpinned <= limit)
            result.push_back(std::move(item));
    }
    return result;
}

} // namespace tervalin::app
