// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include "Tervalin/Clipboard/ClipboardCopyReader.h"
#include "Tervalin/Clipboard/ClipboardTextIndex.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Pasteboard/PasteboardTypes.h"
#include "Platform/Secrets/SecretStore.h"

#include <algorithm>

namespace tervalin::app {

// Watches the clipboard and keeps the list of items, with changes gathered into delayed saves. A
// timer calls poll on the main queue, the copies queue makes the item's content, and add, back on
// the main queue, publishes the new list and arms a save. Each edit works on a copy of the list
// and publishes it whole through setItems. Members are built in the order they are declared, so
// files_ is ready when writer_ takes it.
ClipboardHistoryStore::ClipboardHistoryStore(Backends backends)
    : b_(backends),
      mainQueue_(b_.scheduler.mainQueue()),
      loadQueue_(b_.scheduler.makeSerialQueue("com.caldremon.tervalin.clipboard.load")),
      files_(b_.files, b_.folder),
      writer_(b_.scheduler, b_.files, files_),
      key_(b_.secrets),
      changes_(b_.pasteboard.changeCount()),
      copies_(b_.scheduler.makeSerialQueue("com.caldremon.tervalin.app.clipboard-copies"))
{
    unlockWatch_ = b_.secrets.observeUnlocked(lifetime_.guard([this] { keeperUnlocked(); }));
}

// An armed save is dropped here, not written: call saveNow first, and wait for it, to keep the
// last changes.
ClipboardHistoryStore::~ClipboardHistoryStore() { saveWorkItem_.cancel(); }

bool ClipboardHistoryStore::isEnabled() const { return storedClipboardHistoryEnabled(b_.defaults); }

void ClipboardHistoryStore::refreshMonitoring()
{
    if (isEnabled())
        startMonitoring();
    else
        stopMonitoring();
}

void ClipboardHistoryStore::startMonitoring()
{
    // Starting again while the timer runs must not reset the tracker, which would skip a copy not
    // yet polled.
    if (timer_.isActive())
        return;
    load();
    // A fresh tracker starts from the present count, so copies made while monitoring was off are
    // passed over.
    changes_ = vantrel::core::ClipboardChangeTracker(b_.pasteboard.changeCount());
    timer_ = b_.scheduler.scheduleRepeating(mainQueue_, pollInterval, lifetime_.guard([this] { poll(); }));
}

// Only the polling ends: an armed save still fires and a load under way still finishes.
void ClipboardHistoryStore::stopMonitoring() { timer_.cancel(); }

void ClipboardHistoryStore::poll()
{
    // Whatever happens next, this change has been looked at: its contents
    // are read and made into an item once.
    if (!changes_.shouldCapture(b_.pasteboard.changeCount()))
        return;
    // The clipboard is read here, before the work changes queue; the copies queue gets the offer
    // and never touches the store's members.
    auto offer = clipboardCopy::offered(b_.pasteboard);
    if (!offer)
        return;
    // Decoding an image and indexing a long text take their time: on the
    // copies' queue, in the order copied, and back here to be recorded.
    copies_->async([offer = std::move(*offer), &images = b_.images, main = mainQueue_,
                    made = lifetime_.guard([this](ClipboardItem::Kind kind,
                                                  std::shared_ptr<const ClipboardTextIndex> index) {
                        add(std::move(kind), std::move(index));
                    })]() mutable {
        auto kind = clipboardCopy::kindOf(std::move(offer), images);
        if (!kind)
            return;
        const std::string* text = std::get_if<std::string>(&*kind);
        auto index = text ? makeClipboardTextIndex(*text) : nullptr;
        main->async([made, kind = std::move(*kind), index]() mutable { made(std::move(kind), index); });
    });
}

void ClipboardHistoryStore::add(ClipboardItem::Kind kind, std::shared_ptr<const ClipboardTextIndex> textIndex)
{
    // The index is made while kind still holds the text; kind is moved into the item only at the
    // end.
    if (const std::string* text = std::get_if<std::string>(&kind); text && !textIndex)
        textIndex = makeClipboardTextIndex(*text);
    ClipboardItem item;
    item.textIndex = std::move(textIndex);
    item.id = platform::makeUuid();
    item.pinned = false;
    item.date = b_.scheduler.now();
    // The writer stores imageData as the record's imagePNG, so only bytes already typed as PNG go
    // there.
    if (const auto* image = std::get_if<ClipboardImage>(&kind); image && image->type == platform::pasteboardTypes::png)
        item.imageData = image->encoded;
    item.kind = std::move(kind);
    setItems(inserting(std::move(item), items.get(), maxUnpinned));
    scheduleSave();
}

void ClipboardHistoryStore::togglePin(std::string_view id)
{
    std::vector<ClipboardItem> list = items.get();
    const auto item = std::find_if(list.begin(), list.end(), [&](const ClipboardItem& each) { return each.id == id; });
    // An unknown id neither publishes a list nor arms a save.
    if (item == list.end())
        return;
    item->pinned = !item->pinned;
    // Unpinning can push an item out: with 100 unpinned already, one more makes 101 and the cap
    // removes one.
    setItems(normalized(std::move(list), maxUnpinned));
    scheduleSave();
}

void ClipboardHistoryStore::clearUnpinned()
{
    std::vector<ClipboardItem> list = items.get();
    // Erasing keeps the order of what stays, so the list needs no normalizing.
    std::erase_if(list, [](const ClipboardItem& item) { return !item.pinned; });
    setItems(std::move(list));
    scheduleSave();
}

void ClipboardHistoryStore::remove(std::string_view id)
{
    std::vector<ClipboardItem> list = items.get();
    std::erase_if(list, [&](const ClipboardItem& item) { return item.id == id; });
    setItems(std::move(list));
    scheduleSave();
}

void ClipboardHistoryStore::copyToPasteboard(const ClipboardItem& item)
{
    b_.pasteboard.clearContents();
    if (const std::string* text = item.text())
        b_.pasteboard.setString(*text);
    else if (const ClipboardImage* image = item.image())
        b_.pasteboard.setImage(*image->encoded);
    // Must come after the clear and the set, so that the count noted covers both and poll does not
    // take our own write for a new copy.
    changes_.didWrite(b_.pasteboard.changeCount());
}

std::vector<ClipboardItem> ClipboardHistoryStore::imageItems() const
{
    std::vector<ClipboardItem> images;
    std::copy_if(items.get().begin(), items.get().end(), std::back_inserter(images),
                 [](const ClipboardItem& item) { return item.image() != nullptr; });
    return images;
}

void ClipboardHistoryStore::scheduleSave()
{
    // Each call starts the delay afresh: changes at 0, 0.4 and 0.9 seconds make one save at 1.9.
    saveWorkItem_.cancel();
    saveArmed_ = true;
    saveWorkItem_ = mainQueue_->asyncAfter(saveDelay, lifetime_.guard([this] {
        // Cleared before saving, so that saveNow does not count this save as still due.
        saveArmed_ = false;
        save();
    }));
}

void ClipboardHistoryStore::saveNow(std::function<void()> done)
{
    // A copy made while the history still loads can only be written with
    // what the file holds: the end waits for the load (the application
    // bounds its wait), and the merged history is written then.
    if (loadState_ == LoadState::loading && (saveArmed_ || saveWanted_)) {
        saveWorkItem_.cancel();
        saveArmed_ = false;
        // finishLoad sees this flag and saves the merged list, then calls the callbacks queued
        // here.
        saveWanted_ = true;
        savedOnceLoaded_.push_back(std::move(done));
        return;
    }
    // With nothing due or under way, done runs at once, inside this call.
    if (!saveArmed_ && !saving_)
        return done();
    saveWorkItem_.cancel();
    saveArmed_ = false;
    // If a save is under way, this one is queued behind it and writes the items as they are then.
    // The result is ignored: done is called after a failed save too, so ending is not held up.
    save([done = std::move(done)](bool) { done(); });
}

} // namespace tervalin::app
