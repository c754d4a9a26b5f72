// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/Clipboard/ClipboardHistoryFiles.h"
#include "Tervalin/Clipboard/ClipboardHistoryKey.h"
#include "Tervalin/Clipboard/ClipboardHistoryWriter.h"
#include "Tervalin/Clipboard/ClipboardItem.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Runtime/ClipboardChangeTracker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Defaults;
class FileManager;
class ImageCoding;
class Pasteboard;
class SecretStore;
} // namespace platform

namespace tervalin::app {

struct ClipboardHistoryRead;

// The clipboard history: it watches the clipboard while the history is
// switched on, turns each new copy of a text or an image into an item, keeps
// the items pinned first and newest first with at most 100 unpinned ones,
// and keeps them in an encrypted file whose key is in the user's keeper of
// secrets, written one quiet second after the last change, off the main
// thread. Main thread only.
class ClipboardHistoryStore {
public:
    struct Backends {
        platform::Scheduler& scheduler;
        platform::Pasteboard& pasteboard;
        const platform::ImageCoding& images;
        platform::FileManager& files;
        // Where the switch is read.
        const platform::Defaults& defaults;
        platform::SecretStore& secrets;
        // Where its files are; empty: the application's data folder.
        std::filesystem::path folder{};
    };

    static constexpr std::string_view enabledKey = clipboardHistoryEnabledKey;
    static constexpr std::int64_t maxUnpinned = 100;
    static constexpr platform::Duration pollInterval = platform::seconds(0.6);
    static constexpr platform::Duration saveDelay = platform::seconds(1.0);

    explicit ClipboardHistoryStore(Backends backends);
    ~ClipboardHistoryStore();
    ClipboardHistoryStore(const ClipboardHistoryStore&) = delete;
    ClipboardHistoryStore& operator=(const ClipboardHistoryStore&) = delete;

    platform::Published<std::vector<ClipboardItem>> items;
    // What the user must be told about the history's file, if anything.
    platform::Published<std::optional<std::string>> notice;

    static constexpr std::string_view damagedKeyNotice =
        "The clipboard history's key in the keyring is damaged, so the saved history cannot be opened. It is "
        "kept as it is, and nothing new is saved, until that key is removed from the keyring.";

    // The switch: on unless a Boolean false is stored.
    bool isEnabled() const;
    void refreshMonitoring();
    // Loads the file (once per process) and looks at the clipboard every
    // 0.6 s; what is on the clipboard now, or was copied while monitoring
    // was off, is never recorded.
    void startMonitoring();
    // The items and the file stay as they are.
    void stopMonitoring();
    bool isMonitoring() const { return timer_.isActive(); }

    // One look at the clipboard; reads nothing but the change count when
    // nothing was copied. A new copy is read here and made into an item on
    // a queue of its own (an image is decoded there, once), then recorded.
    void poll();
    // Records a new copy and arms the save; a text's index is made here
    // when not given.
    void add(ClipboardItem::Kind kind, std::shared_ptr<const ClipboardTextIndex> textIndex = nullptr);

    // The list rules, depending on their arguments only: the new item goes
    // to the front unless an equal pinned item is there (an equal unpinned
    // one gives way), then the list is normalized.
    static std::vector<ClipboardItem> inserting(ClipboardItem item, std::vector<ClipboardItem> list,
                                                std::int64_t limit);
    // Pinned first, then newest first (a stable sort), and at most `limit`
    // unpinned items.
    static std::vector<ClipboardItem> normalized(std::vector<ClipboardItem> list, std::int64_t limit);

    void togglePin(std::string_view id);
    void clearUnpinned();
    void remove(std::string_view id);
    // Puts the item on the clipboard, where the next polls do not record it.
    void copyToPasteboard(const ClipboardItem& item);
    std::vector<ClipboardItem> imageItems() const;

    // Saves one second after the last call.
    void scheduleSave();
    // The application is ending: a save that is due, or under way, is
    // written now; `done`, on the main queue, once it has been (or could
    // not be). What was recorded while the file still loads is written with
    // the loaded items once they are in, so `done` waits for the load: the
    // caller bounds the wait.
    void saveNow(std::function<void()> done);
    // Fills the items from the file, once per process, a moment later: the
    // file is read and opened off the main queue. What is recorded
    // meanwhile joins the items read, as copied after them, and saves asked
    // for meanwhile are written once they are in. While the keeper of
    // secrets is locked or missing the load does not count as done: it runs
    // again at the next start of monitoring or when the keeper unlocks.
    void load();
    // Writes the items, as they are when the key comes, to the encrypted
    // file on the writer's queue and removes the older plain file; `done`
    // hears on the main queue whether the file was written and verified.
    // Nothing is written before the file was loaded, nor while the keeper is
    // locked. Saves asked for while another waits for the key or is being
    // written make one save after it, with the items as they are then.
    void save(std::function<void(bool written)> done = {});
    bool didLoad() const { return loadState_ == LoadState::loaded; }

private:
    enum class LoadState { notLoaded, loading, loaded };

    // With the key's answer, the encrypted file read at load is opened off
    // the main queue, or waits for the keeper.
    void openSealed(const std::shared_ptr<std::string>& sealed, ClipboardKeyAnswer& answer);
    void finishLoad(ClipboardHistoryRead history);
    // The save under way has ended; the saves asked for meanwhile follow.
    void finishSave(bool written, const std::function<void(bool written)>& done);
    // The load ended without the file: the ends that waited for it go on.
    void answerSavesOnceLoaded();
    void waitForUnlock();
    void keeperUnlocked();
    void setItems(std::vector<ClipboardItem> list) { items.set(std::move(list)); }

    Backends b_;
    std::shared_ptr<platform::Queue> mainQueue_;
    // Where the files are read, opened and made into items at load.
    std::shared_ptr<platform::Queue> loadQueue_;
    ClipboardHistoryFiles files_;
    ClipboardHistoryWriter writer_;
    ClipboardHistoryKey key_;
    vantrel::core::ClipboardChangeTracker changes_;
    // Where copies are made into items.
    std::shared_ptr<platform::Queue> copies_;
    platform::Subscription timer_;
    platform::WorkItem saveWorkItem_;
    bool saveArmed_ = false;
    platform::Subscription unlockWatch_;

    LoadState loadState_ = LoadState::notLoaded;
    // The encrypted file was there and could not be opened: it is moved
    // aside before the first save writes a new one.
    bool encryptedUnreadable_ = false;
    bool saving_ = false;
    // A save asked for during the one under way, and who waits for it.
    bool saveAgain_ = false;
    std::vector<std::function<void(bool)>> waitingForNextSave_;
    // A save that could not run yet (not loaded, keeper locked).
    bool saveWanted_ = false;
    // Ends (saveNow) waiting for the load, to save what was copied meanwhile.
    std::vector<std::function<void()>> savedOnceLoaded_;
    bool waitingForUnlock_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
