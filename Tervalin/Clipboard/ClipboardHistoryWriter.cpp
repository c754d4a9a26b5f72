// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryWriter.h"

#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Crypto/AesGcm.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Foundation/Scheduler/PiecePipe.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/DurableMigration.h"

#include <exception>
#include <thread>

namespace tervalin::app {

namespace {

std::vector<PersistedClipboardItem> persisted(const std::vector<ClipboardItem>& items)
{
    std::vector<PersistedClipboardItem> records;
    records.reserve(items.size());
    for (const auto& item : items) {
        PersistedClipboardItem record;
        if (const std::string* text = item.text())
            record.text = *text;
        else
            record.imagePNG = item.imageData;
        record.pinned = item.pinned;
        record.date = platform::secondsSinceReferenceDate(item.date);
        records.push_back(std::move(record));
    }
    return records;
}

// The records' text is made (mostly the pictures' Base64) on a thread of its
// own while the pieces before are sealed and written here: the two halves of
// a save's processor time run side by side. What `use` throws stops the
// making and comes out of here; so does what the making throws.
void sealEncodedText(const std::vector<PersistedClipboardItem>& records,
                     const std::function<void(std::string_view)>& use)
{
    // A few pieces ahead at most, a quarter of a megabyte each.
    platform::PiecePipe pipe(4);
    std::exception_ptr makingFailed;
    std::thread maker([&] {
        struct Stopped {};
        try {
            encodePersistedClipboardItems(records, [&](std::string_view text) {
                if (!pipe.put(std::string(text)))
                    throw Stopped{};
            });
        } catch (const Stopped&) {
        } catch (...) {
            makingFailed = std::current_exception();
        }
        pipe.close();
    });
    try {
        while (const auto piece = pipe.take())
            use(*piece);
    } catch (...) {
        pipe.stop();
        maker.join();
        throw;
    }
    maker.join();
    if (makingFailed)
        std::rethrow_exception(makingFailed);
}

} // namespace

ClipboardHistoryWriter::ClipboardHistoryWriter(platform::Scheduler& scheduler, platform::FileManager& files,
                                               ClipboardHistoryFiles place)
    : files_(files),
      place_(std::move(place)),
      mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.clipboard.save"))
{
}

ClipboardHistoryWriter::~ClipboardHistoryWriter()
{
    // A serial queue drops what has not started when it goes: waiting for an
    // empty piece of work lets every write before it run.
    queue_->sync([] {});
}

void ClipboardHistoryWriter::write(Snapshot snapshot, std::function<void(bool written)> done)
{
    queue_->async([&files = files_, place = place_, main = mainQueue_, snapshot = std::move(snapshot),
                   done = std::move(done)]() mutable {
        const bool written = writeFile(files, place, snapshot);
        // The list goes back with the answer, so the main thread, which
        // published it, is also the one that lets it go.
        main->async([done = std::move(done), written, items = std::move(snapshot.items)] {
            if (done)
                done(written);
        });
    });
}

bool ClipboardHistoryWriter::writeFile(platform::FileManager& files, const ClipboardHistoryFiles& place,
                                       const Snapshot& snapshot)
{
    try {
        const auto records = persisted(*snapshot.items);
        vantrel::core::DurableMigration(files).commit(
            place.olderFile(), place.encryptedFile(), [&](platform::FilePieces& file) {
                // Each piece of the text is sealed, checked to open back to
                // itself, and on its way to the disk while the next is made.
                platform::aesGcm::Sealer sealer(snapshot.key);
                file.append(sealer.nonce());
                sealEncodedText(records, [&](std::string_view text) { file.append(sealer.seal(text)); });
                file.append(sealer.finish());
                // The unreadable file goes aside only once its replacement
                // is whole.
                if (snapshot.setAsideUnreadable && !place.setAsideUnreadable(snapshot.now))
                    throw platform::FileError(std::make_error_code(std::errc::io_error), "set aside",
                                              place.encryptedFile());
            });
        return true;
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not save the clipboard history: ")
                                                  + error.what());
        return false;
    }
}

} // namespace tervalin::app
