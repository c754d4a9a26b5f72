// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the clipboard history: the encrypted file, its key in
// the keeper of secrets, and the move from the older plain file.
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include "Tervalin/Clipboard/ClipboardHistoryReading.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <memory>

namespace tervalin::app {

using vantrel::core::VantrelLogger;

namespace {

// What was recorded before the file could be loaded joins what the file
// holds, as if copied after it, oldest first: of two with the same date,
// the one further down the list, so the list keeps its order.
std::vector<ClipboardItem> joined(std::vector<ClipboardItem> loaded, std::vector<ClipboardItem> recorded)
{
    std::reverse(recorded.begin(), recorded.end());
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
    loadState_ = LoadState::loading;
    // The files are read, opened and made into items on the load queue: a
    // history with screenshots is tens of megabytes, tens of milliseconds
    // the main thread, which draws the desktop, must not spend. What is
    // copied meanwhile is recorded as ever and joins the items once loaded.
    // The sealed file is held by pointer so that it goes on to be opened in
    // place rather than copied.
    auto sealedRead = lifetime_.guard([this](const std::shared_ptr<std::string>& sealed) {
        key_.request(lifetime_.guard([this, sealed](ClipboardKeyAnswer answer) { openSealed(sealed, answer); }));
    });
    auto read = lifetime_.guard([this](ClipboardHistoryRead& history) { finishLoad(std::move(history)); });
    loadQueue_->async([files = files_, &images = b_.images, now = b_.scheduler.now(), main = mainQueue_, sealedRead,
                       read] {
        const auto encrypted = files.encryptedFile();
        if (auto sealed = files.read(encrypted)) {
            main->async([sealedRead, sealed = std::make_shared<std::string>(std::move(*sealed))] { sealedRead(sealed); });
            return;
        }
        main->async([read, history = readOlderClipboardHistory(files, images, now, files.exists(encrypted))]() mutable {
            read(history);
        });
    });
}

void ClipboardHistoryStore::openSealed(const std::shared_ptr<std::string>& sealed, ClipboardKeyAnswer& answer)
{
    using Status = ClipboardKeyAnswer::Status;
    if (answer.status == Status::damaged) {
        // Neither read nor replaced: the key may yet be mended.
        loadState_ = LoadState::notLoaded;
        notice.set(std::string(damagedKeyNotice));
        answerSavesOnceLoaded();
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
        answerSavesOnceLoaded();
        return;
    }
    // A key refused by the keeper opens nothing: the older file's items, if
    // any, are read, and the encrypted file goes aside at the first save.
    auto read = lifetime_.guard([this](ClipboardHistoryRead& history) { finishLoad(std::move(history)); });
    loadQueue_->async([files = files_, &images = b_.images, now = b_.scheduler.now(), main = mainQueue_, read,
                       haveKey = answer.status == Status::key, key = std::move(answer.key), sealed] {
        auto history = haveKey ? openClipboardHistory(files, images, now, key, std::move(*sealed))
                               : readOlderClipboardHistory(files, images, now, true);
        main->async([read, history = std::move(history)]() mutable { read(history); });
    });
}

void ClipboardHistoryStore::finishLoad(ClipboardHistoryRead history)
{
    loadState_ = LoadState::loaded;
    encryptedUnreadable_ = history.encryptedUnreadable;
    if (history.items)
        setItems(joined(std::move(*history.items), items.get()));
    // An older file beside the loaded history goes with the first save; what
    // was recorded while the file could not be read is saved at once, and
    // an end that waited for it goes on once it is written.
    auto waiting = std::exchange(savedOnceLoaded_, {});
    if (std::exchange(saveWanted_, false) || history.olderLeft) {
        save([waiting = std::move(waiting)](bool) {
            for (const auto& each : waiting)
                each();
        });
        return;
    }
    for (const auto& each : waiting)
        each();
}

void ClipboardHistoryStore::answerSavesOnceLoaded()
{
    for (const auto& each : std::exchange(savedOnceLoaded_, {}))
        each();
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
