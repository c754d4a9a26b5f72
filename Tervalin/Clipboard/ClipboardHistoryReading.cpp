// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryReading.h"

#include "Tervalin/Clipboard/ClipboardHistoryStore.h"
#include "Tervalin/Clipboard/ClipboardTextIndex.h"
#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Crypto/AesGcm.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Images/ImageCoding.h"
#include "Platform/Images/PngIntegrity.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Pasteboard/PasteboardTypes.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tervalin::app {

namespace {

// Turns stored clipboard history into items, from the sealed file's bytes or from the older plain
// file when those cannot be used. Both entry points end in madeFrom, which drops damaged pictures
// and has itemsFrom build and order the rest. Records that could not be read travel as nullopt,
// which leaves the result's items unset; an empty list instead means a history that was read and
// holds nothing. No state is kept between calls.
std::optional<std::vector<PersistedClipboardItem>> decoded(std::string_view json)
{
    try {
        return decodePersistedClipboardItems(json);
    } catch (const platform::json::ParseError&) {
    } catch (const platform::json::DecodeError&) {
    }
    // Broken JSON and records of the wrong shape both end here as nullopt; other exceptions go on
    // to the caller.
    return std::nullopt;
}

std::optional<std::vector<PersistedClipboardItem>> olderRecords(const ClipboardHistoryFiles& files)
{
    const auto plain = files.read(files.olderFile());
    if (!plain)
        return std::nullopt;
    return decoded(*plain);
}

std::vector<ClipboardItem> itemsFrom(const std::vector<PersistedClipboardItem>& records,
                                     const platform::ImageCoding& images, platform::WallTime now)
{
    std::vector<ClipboardItem> list;
    list.reserve(records.size());
    for (std::size_t position = 0; position < records.size(); ++position) {
        const PersistedClipboardItem& record = records[position];
        ClipboardItem item;
        // A record holding both text and a picture becomes a text item.
        if (record.text) {
            item.kind = *record.text;
            item.textIndex = makeClipboardTextIndex(*record.text);
        } else if (record.imagePNG) {
            // The header tells an image; its pixels are read where it is drawn.
            const auto size = images.imageSize(*record.imagePNG);
            // No size means the header could not be read: this record alone is left out.
            if (!size)
                continue;
            item.kind = ClipboardImage{record.imagePNG, std::string(platform::pasteboardTypes::png), size->width,
                                       size->height};
            item.imageData = record.imagePNG;
        } else {
            continue;
        }
        // Ids are new at each load, so one kept from an earlier run finds nothing.
        item.id = platform::makeUuid();
        item.pinned = record.pinned;
        // Records without a date keep their order: each one second older.
        item.date = now - std::chrono::seconds(position);
        // A date outside the clock's range leaves the fallback above in place, so one bad number
        // does not cost the item.
        if (record.date) {
            try {
                item.date = platform::wallTimeFromReferenceSeconds(*record.date);
            } catch (const std::out_of_range&) {
            }
        }
        list.push_back(std::move(item));
    }
    // The file's order and length are not relied on: 130 unpinned records come out as 100 items.
    return ClipboardHistoryStore::normalized(std::move(list), ClipboardHistoryStore::maxUnpinned);
}

ClipboardHistoryRead madeFrom(std::optional<std::vector<PersistedClipboardItem>> records,
                              const ClipboardHistoryFiles& files, const platform::ImageCoding& images,
                              platform::WallTime now, bool encryptedUnreadable)
{
    ClipboardHistoryRead read;
    read.encryptedUnreadable = encryptedUnreadable;
    if (records) {
        // A picture that cannot be shown cannot be pasted either. Every
        // picture in the file was decoded once when it was copied, so what
        // can have gone wrong since is damage, which its chunks' CRCs tell
        // at a small share of the cost of decoding it.
        std::erase_if(*records, [](const PersistedClipboardItem& record) {
            return !record.text && record.imagePNG && !platform::isWholePng(*record.imagePNG);
        });
        // Damaged pictures are gone before positions are counted, so they leave no gap in the
        // fallback dates; a record skipped inside itemsFrom does leave one second.
        read.items = itemsFrom(*records, images, now);
        // Set only when records were read: finishLoad saves at once on olderLeft, and an
        // unreadable older file alone must not set that off.
        read.olderLeft = files.exists(files.olderFile());
    }
    return read;
}

} // namespace

ClipboardHistoryRead readOlderClipboardHistory(const ClipboardHistoryFiles& files, const platform::ImageCoding& images,
                                               platform::WallTime now, bool encryptedUnreadable)
{
    return madeFrom(olderRecords(files), files, images, now, encryptedUnreadable);
}

ClipboardHistoryRead openClipboardHistory(const ClipboardHistoryFiles& files, const platform::ImageCoding& images,
                                          platform::WallTime now, const platform::SecretBytes& key,
                                          std::string sealed)
{
    std::optional<std::vector<PersistedClipboardItem>> records;
    // Bytes that do not open and plaintext that does not decode both leave records unset.
    if (const auto plaintext = platform::aesGcm::open(key, std::move(sealed)))
        records = decoded(*plaintext);
    if (records)
        return madeFrom(std::move(records), files, images, now, false);
    // True even when the older file yields items: the encrypted file must still go aside before a
    // save replaces it.
    return madeFrom(olderRecords(files), files, images, now, true);
}

} // namespace tervalin::app
