// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardItem.h"

namespace tervalin::app {

namespace {

// Compares clipboard images and items field by field, with encoded bytes going through one helper
// that reads contents only when the two pointers differ.
bool sameBytes(const std::shared_ptr<const std::string>& lhs, const std::shared_ptr<const std::string>& rhs)
{
    if (lhs == rhs)
        return true;
    // Two nulls were equal above, so a null here differs from any bytes.
    return lhs && rhs && *lhs == *rhs;
}

} // namespace

bool operator==(const ClipboardImage& lhs, const ClipboardImage& rhs)
{
    return lhs.type == rhs.type && lhs.width == rhs.width && lhs.height == rhs.height
           && sameBytes(lhs.encoded, rhs.encoded);
}

bool operator==(const ClipboardItem& lhs, const ClipboardItem& rhs)
{
    // The id counts, so two separately made items of one text differ.
    return lhs.id == rhs.id && lhs.kind == rhs.kind && lhs.pinned == rhs.pinned && lhs.date == rhs.date
           && sameBytes(lhs.imageData, rhs.imageData);
}

} // namespace tervalin::app
