// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>
#include <string>
#include <variant>

namespace tervalin::app {

struct ClipboardTextIndex;

// A copied image, kept encoded: decoding happens where it is drawn. The
// bytes are shared between copies of the item; they never change.
struct ClipboardImage {
    // Never null.
    std::shared_ptr<const std::string> encoded = std::make_shared<const std::string>();
    // The MIME type of `encoded`: "image/png" once the image has its PNG
    // form, otherwise the type it was copied as.
    std::string type;
    int width = 0;
    int height = 0;

    friend bool operator==(const ClipboardImage& lhs, const ClipboardImage& rhs);
};

// One entry of the clipboard history.
struct ClipboardItem {
    // What was copied: a text exactly as it was copied (not trimmed), or an
    // image.
    using Kind = std::variant<std::string, ClipboardImage>;

    // Made afresh whenever an item is made, by a copy or by loading the file.
    std::string id;
    Kind kind;
    // Pinned items are exempt from the cap and listed first.
    bool pinned = false;
    platform::WallTime date{};
    // The PNG form of an image item, which the file stores and by which two
    // copies of one picture are told to be the same; null for a text item and
    // for an image whose PNG form could not be made.
    std::shared_ptr<const std::string> imageData;
    // What the panel shows and searches of a text item, made with the item;
    // none for an image, or for a text item made without it. Derived from the
    // text, so no part of the item's equality.
    std::shared_ptr<const ClipboardTextIndex> textIndex = nullptr;

    const std::string* text() const { return std::get_if<std::string>(&kind); }
    const ClipboardImage* image() const { return std::get_if<ClipboardImage>(&kind); }

    // Field by field; bytes compared by content.
    friend bool operator==(const ClipboardItem& lhs, const ClipboardItem& rhs);
};

} // namespace tervalin::app
