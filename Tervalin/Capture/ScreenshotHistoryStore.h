// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ScreenshotHistoryEntry.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Foundation/Observation/Published.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Defaults;
class FileManager;
class ImageCoding;
class Queue;
class Scheduler;
} // namespace platform

namespace tervalin::app {

class EncodedScreenshot;

// The user's recent captures: one PNG per capture in a folder of its own,
// listed newest first in `index.json` beside them, with the switch and the
// number kept in the application's defaults. The history window, the
// editor's picker and the capture flow share one store. Main queue only;
// nothing here reports an error: a step that fails leaves what was done
// before it.
//
// Every file is written whole or not at all (temporary file, fsync,
// rename), so a crash or a full disk leaves the previous index and whole
// pictures. The store touches only files it named itself: an index entry
// whose file name is not its id followed by ".png", or whose file is not a
// regular file directly in the folder, is dropped at load without touching
// what it names.
class ScreenshotHistoryStore {
public:
    using Entry = ScreenshotHistoryEntry;

    static constexpr std::string_view enabledKey = "pelvarin.history.enabled";
    static constexpr std::string_view limitKey = "pelvarin.history.limit";
    static constexpr std::int64_t defaultLimit = 50;
    static constexpr int thumbnailPixelSize = 360;

    struct Services {
        platform::FileManager& files;
        platform::Defaults& defaults;
        const platform::ImageCoding& codec;
        // Dates the entries.
        const platform::Scheduler& clock;
    };

    // Where loadThumbnail() reads and decodes (`background`) and where it
    // answers (`main`, the store's own queue); the files of entries that go
    // are removed on `background` too. Without them it decodes before it
    // returns, and files go at once.
    struct ThumbnailQueues {
        std::shared_ptr<platform::Queue> main;
        std::shared_ptr<platform::Queue> background;
    };

    static constexpr std::string_view folderName = "screenshot-history";
    // `folderName` in the application's data folder, else (no home) in the
    // temporary folder.
    static std::filesystem::path defaultFolder(const platform::FileManager& files);

    // Creates the folder (a failure leaves an empty history) and loads the
    // index.
    ScreenshotHistoryStore(Services services, std::filesystem::path folder, ThumbnailQueues thumbnailQueues = {});
    ~ScreenshotHistoryStore();
    ScreenshotHistoryStore(const ScreenshotHistoryStore&) = delete;
    ScreenshotHistoryStore& operator=(const ScreenshotHistoryStore&) = delete;

    platform::Published<std::vector<Entry>> entries;
    platform::Published<bool> isEnabled{true};
    // How many entries are kept; a negative number keeps all.
    platform::Published<std::int64_t> limit{defaultLimit};

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(const Entry& entry) const { return folder_ / entry.fileName; }

    // Stores the capture as a new entry at the front and prunes; the new id,
    // also when pruning removed it again, or none while the history is off or
    // when the picture cannot be encoded or written.
    std::optional<std::string> record(EncodedScreenshot& capture);
    // Replaces the entry's picture with the edited one; it keeps its place.
    // Nothing happens while the history is off or for an id not listed.
    void updateEdited(const std::optional<std::string>& id, EncodedScreenshot& edited);
    void remove(const Entry& entry);
    void clearAll();
    // Off clears the history at once.
    void setEnabled(bool enabled);
    void setLimit(std::int64_t newLimit);
    // The entry's picture scaled to `maximumPixelSize`, made once and kept
    // until the entry changes or goes; none when its file cannot be read.
    platform::SharedImage thumbnail(const Entry& entry, int maximumPixelSize = thumbnailPixelSize);
    // The same without holding up the main queue: a kept thumbnail is
    // handed over at once, any other is read and decoded on the background
    // queue and handed over later on the main queue (none when its file
    // cannot be read or the entry went meanwhile). Nothing is handed over
    // once the store is gone.
    void loadThumbnail(const Entry& entry, std::function<void(platform::SharedImage)> done,
                       int maximumPixelSize = thumbnailPixelSize);
    // The entry's whole picture; none when it is not listed or its file
    // cannot be read as a picture with pixels.
    platform::SharedImage image(const Entry& entry) const;

private:
    void load();
    void save();
    void prune();
    // Drops the entries' thumbnails and removes their files.
    void forget(const std::vector<Entry>& gone);
    const Entry* listed(const std::string& id) const;

    void dropThumbnail(const std::string& id);

    Services services_;
    std::filesystem::path folder_;
    std::filesystem::path indexFile_;
    ThumbnailQueues thumbnailQueues_;
    std::map<std::string, platform::SharedImage, std::less<>> thumbnails_;
    // Counts the changes of each entry's picture, so a thumbnail decoded
    // from an older picture is not kept.
    std::map<std::string, std::uint64_t, std::less<>> pictureChanges_;
    // Gone with the store: answers from the background look at it first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tervalin::app
