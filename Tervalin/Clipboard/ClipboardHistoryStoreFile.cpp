// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the clipboard history: the encrypted file, its key in
// the keeper of secrets, and the move from the older plain file.
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include "Tervalin/Clipboard/ClipboardTextIndex.h"
#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Crypto/AesGcm.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Images/ImageCoding.h"
#include "Platform/Images/PngIntegrity.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Pasteboard/PasteboardTypes.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <memory>

namespace tervalin::app {

using vantrel::core::VantrelLogger;

namespace {

std::optional<std::vector<PersistedClipboardItem>> decoded(std::string_view json)
{
    try {
        return decodePersistedClipboardItems(json);
    } catch (const platform::json::ParseError&) {
    } catch (const platform::json::DecodeError&) {
    }
    return std::nullopt;
}

// What was recorded before the file could be loaded joins what the file
// holds, as if copied after it.
std::vector<ClipboardItem> joined(std::vector<ClipboardItem> loaded, std::vector<ClipboardItem> recorded)
{
    std::stable_sort(recorded.begin(), recorded.end(),
                     [](const ClipboardItem& a, const ClipboardItem& b) { return a.date < b.date; });
    for (auto& item : recorded)
        loaded = ClipboardHistoryStore::inserting(std::move(item), std::move(loaded),
                                                  ClipboardHistoryStore::maxUnpinned);
    return loaded;
}

} // namespace

void ClipboardHistoryStore::load()
{
    if (loadState_ != LoadState::notLoaded)
        return;
    const auto encrypted = files_.encryptedFile();
    auto sealed = files_.read(encrypted);
    if (!sealed) {
        finishLoadWithReadableImages(readOlderFile(), files_.exists(encrypted));
        return;
    }
    loadState_ = LoadState::loading;
    // Held by pointer so that the answer can hand the megabytes on to be
    // opened in place rather than copied.
    key_.request(lifetime_.guard([this, sealed = std::make_shared<std::string>(std::move(*sealed))](
                                     ClipboardKeyAnswer answer) { loadSealed(std::move(*sealed), answer); }));
}

void ClipboardHistoryStore::loadSealed(std::string sealed, const ClipboardKeyAnswer& answer)
{
    using Status = ClipboardKeyAnswer::Status;
    if (answer.status == Status::damaged) {
        // Neither read nor replaced: the key may yet be mended.
        loadState_ = LoadState::notLoaded;
        notice.set(std::string(damagedKeyNotice));
        return;
    }
    if (answer.status == Status::locked || answer.status == Status::unavailable) {
        // Without the key nothing can be said about the file: it is neither
        // read nor replaced until the keeper answers.
        loadState_ = LoadState::notLoaded;
        VantrelLogger::app().notice(answer.status == Status::locked
                            ? "The keyring is locked: the clipboard history is read once it is unlocked"
                            : "No Secret Service answers: the clipboard history is kept only until Tervalin quits");
        waitForUnlock();
        return;
    }
    std::optional<std::vector<PersistedClipboardItem>> records;
    if (answer.status == Status::key) {
        if (const auto plaintext = platform::aesGcm::open(answer.key, std::move(sealed)))
            records = decoded(*plaintext);
    }
    const bool unreadable = !records;
    if (unreadable)
        records = readOlderFile();
    finishLoadWithReadableImages(std::move(records), unreadable);
}

void ClipboardHistoryStore::finishLoadWithReadableImages(std::optional<std::vector<PersistedClipboardItem>> records,
                                                         bool encryptedUnreadable)
{
    const bool images = records && std::any_of(records->begin(), records->end(), [](const auto& record) {
        return !record.text && record.imagePNG;
    });
    if (!images)
        return finishLoad(records, encryptedUnreadable);
    loadState_ = LoadState::loading;
    auto finish = lifetime_.guard([this](const std::optional<std::vector<PersistedClipboardItem>>& read,
                                         bool unreadable) { finishLoad(read, unreadable); });
    loadQueue_->async([main = mainQueue_, finish, records = std::move(records), encryptedUnreadable]() mutable {
        // A picture that cannot be shown cannot be pasted either. Every
        // picture in the file was decoded once when it was copied, so what
        // can have gone wrong since is damage, which its chunks' CRCs tell
        // at a small share of the cost of decoding all of them.
        std::erase_if(*records, [&](const PersistedClipboardItem& record) {
            return !record.text && record.imagePNG && !platform::isWholePng(*record.imagePNG);
        });
        main->async([finish, records = std::move(records), encryptedUnreadable] { finish(records, encryptedUnreadable); });
    });
}

std::optional<std::vector<PersistedClipboardItem>> ClipboardHistoryStore::readOlderFile() const
{
    const auto plain = files_.read(files_.olderFile());
    if (!plain)
        return std::nullopt;
    return decoded(*plain);
}

void ClipboardHistoryStore::finishLoad(const std::optional<std::vector<PersistedClipboardItem>>& records,
                                       bool encryptedUnreadable)
{
    loadState_ = LoadState::loaded;
    encryptedUnreadable_ = encryptedUnreadable;
    if (records)
        setItems(joined(normalized(itemsFrom(*records), maxUnpinned), items.get()));
    // An older file beside the loaded history goes with the first save; what
    // was recorded while the file could not be read is saved at once.
    const bool olderLeft = records && files_.exists(files_.olderFile());
    if (std::exchange(saveWanted_, false) || olderLeft)
        save();
}

std::vector<ClipboardItem> ClipboardHistoryStore::itemsFrom(const std::vector<PersistedClipboardItem>& records) const
{
    const platform::WallTime now = b_.scheduler.now();
    std::vector<ClipboardItem> list;
    list.reserve(records.size());
    for (std::size_t position = 0; position < records.size(); ++position) {
        const PersistedClipboardItem& record = records[position];
        ClipboardItem item;
        if (record.text) {
            item.kind = *record.text;
            item.textIndex = makeClipboardTextIndex(*record.text);
        } else if (record.imagePNG) {
            // The header tells an image; its pixels are read where it is drawn.
            const auto size = b_.images.imageSize(*record.imagePNG);
            if (!size)
                continue;
            item.kind = ClipboardImage{record.imagePNG, std::string(platform::pasteboardTypes::png), size->width, size->height};
            item.imageData = record.imagePNG;
        } else {
            continue;
        }
        item.id = platform::makeUuid();
        item.pinned = record.pinned;
        // Records without a date keep their order: each one second older.
        item.date = now - std::chrono::seconds(position);
        if (record.date) {
            try {
                item.date = platform::wallTimeFromReferenceSeconds(*record.date);
            } catch (const std::out_of_range&) {
            }
        }
        list.push_back(std::move(item));
    }
    return list;
}

void ClipboardHistoryStore::save(std::function<void(bool written)> done)
{
    if (loadState_ != LoadState::loaded || waitingForUnlock_) {
        // Written once the file is loaded or the keeper unlocks.
        saveWanted_ = true;
        if (done)
            done(false);
        return;
    }
    if (saving_) {
        saveAgain_ = true;
        if (done)
            waitingForNextSave_.push_back(std::move(done));
        return;
    }
    saving_ = true;
    key_.request(lifetime_.guard([this, done = std::move(done)](ClipboardKeyAnswer answer) {
        using Status = ClipboardKeyAnswer::Status;
        if (answer.status == Status::key) {
            // The main thread only takes the list as it is now; sealing and
            // the disk are the writer's.
            writer_.write({items.shared(), std::move(answer.key), encryptedUnreadable_, b_.scheduler.now()},
                          lifetime_.guard([this, done](bool written) {
                              // Written means the unreadable file is aside.
                              if (written)
                                  encryptedUnreadable_ = false;
                              finishSave(written, done);
                          }));
            return;
        }
        if (answer.status == Status::locked) {
            saveWanted_ = true;
            waitForUnlock();
        } else if (answer.status == Status::damaged) {
            saveWanted_ = true;
            notice.set(std::string(damagedKeyNotice));
        }
        finishSave(false, done);
    }));
}

void ClipboardHistoryStore::finishSave(bool written, const std::function<void(bool written)>& done)
{
    saving_ = false;
    if (done)
        done(written);
    if (std::exchange(saveAgain_, false)) {
        auto waiting = std::exchange(waitingForNextSave_, {});
        save([waiting = std::move(waiting)](bool again) {
            for (const auto& each : waiting)
                each(again);
        });
    }
}

void ClipboardHistoryStore::waitForUnlock() { waitingForUnlock_ = true; }

void ClipboardHistoryStore::keeperUnlocked()
{
    waitingForUnlock_ = false;
    if (loadState_ == LoadState::notLoaded) {
        if (isMonitoring())
            load();
        return;
    }
    if (std::exchange(saveWanted_, false))
        save();
}

} // namespace tervalin::app
