// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardHistoryFiles.h"
#include "Tervalin/Clipboard/ClipboardItem.h"

#include "Platform/Crypto/SecretBytes.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageCoding;
}

namespace tervalin::app {

// What a load made of the clipboard history's files. A history with
// screenshots is tens of megabytes to open, parse and check, so it is read
// off the main queue; these functions may run on any thread.
struct ClipboardHistoryRead {
    // The items in the list's order (pinned first, then newest first, at
    // most the cap of unpinned ones); none when no file could be read.
    std::optional<std::vector<ClipboardItem>> items;
    // The encrypted file is there and could not be opened: it goes aside
    // before the first save writes a new one.
    bool encryptedUnreadable = false;
    // An older plain file lies beside the history read: the first save
    // removes it.
    bool olderLeft = false;
};

// The history of the older plain file, when there is no encrypted one to
// read (`encryptedUnreadable` when there is one that cannot be read).
// Records without a date count from `now`, one second older each.
ClipboardHistoryRead readOlderClipboardHistory(const ClipboardHistoryFiles& files, const platform::ImageCoding& images,
                                               platform::WallTime now, bool encryptedUnreadable);
// The history sealed in `sealed` (the encrypted file's bytes), opened with
// `key`; the older plain file's when it cannot be opened.
ClipboardHistoryRead openClipboardHistory(const ClipboardHistoryFiles& files, const platform::ImageCoding& images,
                                          platform::WallTime now, const platform::SecretBytes& key,
                                          std::string sealed);

} // namespace tervalin::app
