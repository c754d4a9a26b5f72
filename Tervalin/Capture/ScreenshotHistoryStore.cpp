// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Tervalin/Capture/EncodedScreenshot.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Images/ImageCoding.h"

#include <algorithm>
#include <stdexcept>

namespace tervalin::app {

namespace fs = std::filesystem;

namespace {

// Keeps recent captures as one PNG each plus a JSON index, and publishes the list. A new or edited
// picture is written first, then the changed list is set in `entries`, and save() writes the whole
// index from it; load() reads that index back once, at construction. Removing and reading pictures
// look the entry up by id, so a file name supplied by the caller is not used. Thumbnails are
// cached by id; pictureChanges_ and alive_ let a late background decode be recognised as outdated
// or no longer wanted.
std::string fileNameFor(const std::string& id)
{
    return id + ".png";
}

platform::json::Value encodeEntry(const ScreenshotHistoryEntry& entry)
{
    return platform::json::Object{
        {"id", entry.id},
        {"date", platform::secondsSinceReferenceDate(entry.date)},
        {"fileName", entry.fileName},
        {"width", entry.width},
        {"height", entry.height},
        {"edited", entry.edited},
    };
}

// The member names and the date's unit must match encodeEntry(), or indexes already on disk no
// longer load.
ScreenshotHistoryEntry decodeEntry(const platform::json::Reader& reader)
{
    ScreenshotHistoryEntry entry;
    entry.id = reader.member("id").string();
    entry.date = platform::wallTimeFromReferenceSeconds(reader.member("date").number());
    entry.fileName = reader.member("fileName").string();
    entry.width = reader.member("width").integer();
    entry.height = reader.member("height").integer();
    entry.edited = reader.member("edited").boolean();
    return entry;
}

} // namespace

fs::path ScreenshotHistoryStore::defaultFolder(const platform::FileManager& files)
{
    fs::path base;
    try {
        base = platform::ApplicationFolders::data(files);
    } catch (const platform::FileError&) {
        base = files.temporaryDirectory() / platform::ApplicationFolders::name;
    }
    return base / folderName;
}

ScreenshotHistoryStore::ScreenshotHistoryStore(Services services, fs::path folder, ThumbnailQueues thumbnailQueues)
    : services_(services), folder_(std::move(folder)), indexFile_(folder_ / "index.json"),
      thumbnailQueues_(std::move(thumbnailQueues))
{
    try {
        services_.files.createDirectory(folder_, true, 0700);
    } catch (const platform::FileError&) {
        // Every write then fails and the history stays empty.
    }
    // A switch that was never stored counts as on.
    isEnabled.set(services_.defaults.boolValue(enabledKey).value_or(true));
    const std::int64_t stored = services_.defaults.integerValue(limitKey).value_or(0);
    // An absent limit and a stored 0 both give the default of 50; a negative one is taken as it is
    // and keeps everything.
    limit.set(stored == 0 ? defaultLimit : stored);
    // Loading does not prune: an index longer than the limit is cut at the next record() or
    // setLimit().
    load();
}

ScreenshotHistoryStore::~ScreenshotHistoryStore() = default;

void ScreenshotHistoryStore::load()
{
    std::vector<Entry> listed;
    try {
        const platform::json::Value document = platform::json::parse(services_.files.readFile(indexFile_));
        const platform::json::Reader root(document);
        const std::size_t count = root.array().size();
        // Entries are gathered in a local list first, so a failure halfway publishes nothing.
        for (std::size_t index = 0; index < count; ++index)
            listed.push_back(decodeEntry(root.element(index)));
    } catch (const std::exception&) {
        // Absent, unreadable or one bad object: an empty history. The
        // pictures stay where they are.
        return;
    }
    std::vector<Entry> kept;
    for (Entry& entry : listed) {
        // Only names this store gives, and only its own regular files: an
        // index edited to name any other file of the user must not make
        // Delete remove it or Send share it.
        if (!platform::isCanonicalUuid(entry.id) || entry.fileName != fileNameFor(entry.id))
            continue;
        // A canonical UUID holds no path separator, so after the check above the path lies
        // directly in the folder. A file that cannot be examined, such as a missing one, drops
        // just its own entry.
        try {
            if (services_.files.attributes(fileOf(entry)).type != platform::FileType::regular)
                continue;
        } catch (const std::exception&) {
            continue;
        }
        kept.push_back(std::move(entry));
    }
    // The index keeps naming dropped entries until the next change.
    entries.set(std::move(kept));
}

// Writes the list as it stands in `entries`, so callers must set that first. Mode 0600 lets only
// the user read the index.
void ScreenshotHistoryStore::save()
{
    platform::json::Array list;
    for (const Entry& entry : entries.get())
        list.push_back(encodeEntry(entry));
    try {
        services_.files.writeFileAtomically(indexFile_,
                                            platform::json::write(std::move(list), platform::json::WriteStyle::compact),
                                            0600);
    } catch (const std::exception&) {
        // The previous index stays whole.
    }
}

std::optional<std::string> ScreenshotHistoryStore::record(EncodedScreenshot& capture)
{
    if (!isEnabled.get() || !capture.image())
        return std::nullopt;
    const std::optional<std::string>& png = capture.png();
    if (!png)
        return std::nullopt;
    Entry entry;
    entry.id = platform::makeUuid();
    entry.fileName = fileNameFor(entry.id);
    try {
        // The picture is on disk before the entry is listed, so a failed write leaves both the
        // list and the index as they were.
        services_.files.createFileAtomically(fileOf(entry), *png, 0600);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    entry.date = services_.clock.now();
    entry.width = capture.image()->width;
    entry.height = capture.image()->height;

    // The change is made on a copy and published with one set(). Pruning comes before saving, so
    // the index is written once and does not name entries that were just cut.
    std::vector<Entry> updated = entries.get();
    updated.insert(updated.begin(), entry);
    entries.set(std::move(updated));
    prune();
    save();
    return entry.id;
}

void ScreenshotHistoryStore::updateEdited(const std::optional<std::string>& id, EncodedScreenshot& edited)
{
    if (!isEnabled.get() || !id || !edited.image())
        return;
    std::vector<Entry> updated = entries.get();
    // `found` points into the copy `updated`, so the changes through it must be finished before
    // the copy is moved into `entries`.
    const auto found = std::find_if(updated.begin(), updated.end(), [&](const Entry& entry) { return entry.id == *id; });
    if (found == updated.end())
        return;
    const std::optional<std::string>& png = edited.png();
    if (!png)
        return;
    try {
        // The file is replaced before the entry changes: if writing fails, the old picture, size
        // and date still belong together.
        services_.files.writeFileAtomically(fileOf(*found), *png, 0600);
    } catch (const std::exception&) {
        return;
    }
    dropThumbnail(found->id);
    found->width = edited.image()->width;
    found->height = edited.image()->height;
    found->edited = true;
    // Only the date changes, not the place, so the list is ordered by when captures were recorded
    // and not strictly by `date`.
    found->date = services_.clock.now();
    entries.set(std::move(updated));
    save();
}

// Leaves `entries` alone: the caller takes the entries out of the list and saves. The paths are
// worked out here, so the later removal needs only the file manager, which must outlive it, and
// not the store.
void ScreenshotHistoryStore::forget(const std::vector<Entry>& gone)
{
    std::vector<std::filesystem::path> files;
    for (const Entry& entry : gone) {
        files.push_back(fileOf(entry));
        dropThumbnail(entry.id);
    }
    // Hundreds of files when the limit shrinks, each removal waiting on the
    // disk: on the background queue when the store has one. The names are
    // new for every capture, so none is taken again meanwhile.
    auto remove = [&fileManager = services_.files, files = std::move(files)] {
        for (const std::filesystem::path& file : files) {
            try {
                fileManager.removeItem(file);
            } catch (const std::exception&) {
                // Already gone, or not ours to remove: the entry goes either way.
            }
        }
    };
    if (thumbnailQueues_.background)
        thumbnailQueues_.background->async(std::move(remove));
    else
        remove();
}

void ScreenshotHistoryStore::remove(const Entry& entry)
{
    // Only a listed entry's file: the caller's record may come from
    // anywhere.
    const Entry* own = listed(entry.id);
    if (!own)
        return;
    // `own` points into the published list and is of no use after entries.set(), so its copy is
    // handed over first.
    forget({*own});
    std::vector<Entry> updated = entries.get();
    // `entry` may itself be an element of the published list; erasing from a copy keeps its id
    // intact while it is compared.
    std::erase_if(updated, [&](const Entry& e) { return e.id == entry.id; });
    entries.set(std::move(updated));
    save();
}

void ScreenshotHistoryStore::clearAll()
{
    // forget() reads the published list by reference, so the list may only be emptied afterwards.
    forget(entries.get());
    entries.set({});
    save();
}

void ScreenshotHistoryStore::setEnabled(bool enabled)
{
    isEnabled.set(enabled);
    // If the setting cannot be stored, the switch still holds for this run.
    try {
        services_.defaults.set(std::string(enabledKey), enabled);
    } catch (const std::exception&) {
    }
    if (!enabled)
        clearAll();
}

// Raising the limit brings nothing back, since the files of pruned entries are removed. A limit
// that cannot be stored still holds for this run.
void ScreenshotHistoryStore::setLimit(std::int64_t newLimit)
{
    limit.set(newLimit);
    try {
        services_.defaults.set(std::string(limitKey), static_cast<long long>(newLimit));
    } catch (const std::exception&) {
    }
    prune();
    save();
}

void ScreenshotHistoryStore::prune()
{
    const std::int64_t keep = limit.get();
    const std::vector<Entry>& current = entries.get();
    // Negative limits must leave here, as `begin() + keep` would point before the list.
    if (keep < 0 || keep >= static_cast<std::int64_t>(current.size()))
        return;
    // With a limit of 50 and 53 entries, the first 50 stay and the last 3, the earliest recorded,
    // go. `current` refers to the published list, so both parts are copied out before set()
    // replaces it.
    std::vector<Entry> kept(current.begin(), current.begin() + keep);
    forget(std::vector<Entry>(current.begin() + keep, current.end()));
    entries.set(std::move(kept));
}

// The pointer leads into the published list and holds only until `entries` is next set.
const ScreenshotHistoryEntry* ScreenshotHistoryStore::listed(const std::string& id) const
{
    const auto& current = entries.get();
    const auto found = std::find_if(current.begin(), current.end(), [&](const Entry& e) { return e.id == id; });
    return found == current.end() ? nullptr : &*found;
}

platform::SharedImage ScreenshotHistoryStore::thumbnail(const Entry& entry, int maximumPixelSize)
{
    // The key is the id alone, so a kept thumbnail is returned whatever size is asked for.
    if (const auto cached = thumbnails_.find(entry.id); cached != thumbnails_.end())
        return cached->second;
    // Only listed entries have a file of ours.
    const Entry* own = listed(entry.id);
    if (!own)
        return nullptr;
    platform::SharedImage made;
    try {
        made = services_.codec.thumbnail(services_.files.readFile(fileOf(*own)), maximumPixelSize);
    } catch (const std::exception&) {
        return nullptr;
    }
    // A failed decode is not remembered, so the next request reads the file again.
    if (made)
        thumbnails_.emplace(entry.id, made);
    return made;
}

void ScreenshotHistoryStore::dropThumbnail(const std::string& id)
{
    thumbnails_.erase(id);
    // Counted even when no thumbnail was kept, because one may be decoding in the background at
    // this moment.
    ++pictureChanges_[id];
}

// `done` may run before this returns: for a kept thumbnail, for an entry that is not listed, and
// when either queue is missing. Callers must be ready for both orders.
void ScreenshotHistoryStore::loadThumbnail(const Entry& entry, std::function<void(platform::SharedImage)> done,
                                           int maximumPixelSize)
{
    if (const auto cached = thumbnails_.find(entry.id); cached != thumbnails_.end()) {
        done(cached->second);
        return;
    }
    const Entry* own = listed(entry.id);
    if (!own) {
        done(nullptr);
        return;
    }
    if (!thumbnailQueues_.main || !thumbnailQueues_.background) {
        done(thumbnail(entry, maximumPixelSize));
        return;
    }
    const std::string id = own->id;
    // Remembers which picture is about to be read. If the count is 0 now and an edit makes it 1
    // before the answer arrives, the 0 carried along no longer matches and the thumbnail is not
    // cached.
    const std::uint64_t change = pictureChanges_[id];
    // The background touches only the file layer and the codec, both safe
    // from any thread, never the store.
    thumbnailQueues_.background->async([file = fileOf(*own), &files = services_.files, &codec = services_.codec,
                                        maximumPixelSize, main = thumbnailQueues_.main,
                                        alive = std::weak_ptr<bool>(alive_), this, id, change,
                                        done = std::move(done)]() mutable {
        platform::SharedImage made;
        // A failure leaves `made` null and the answer is still posted, so the caller hears of it.
        try {
            made = codec.thumbnail(files.readFile(file), maximumPixelSize);
        } catch (const std::exception&) {
        }
        main->async([this, alive = std::move(alive), id, change, made = std::move(made), done = std::move(done)] {
            // This must come before anything reached through `this`. It is enough because the
            // store is used on the main queue only, so it cannot go between the check and the
            // lines below. `done` is then dropped without being called.
            if (alive.expired())
                return;
            // The entry may have been removed or pruned during decoding; caching its thumbnail now
            // would keep a picture that nothing lists.
            if (!listed(id)) {
                done(nullptr);
                return;
            }
            // A picture replaced meanwhile is decoded again on the next
            // request; this one still shows until then.
            if (made && pictureChanges_[id] == change)
                thumbnails_.emplace(id, made);
            done(made);
        });
    });
}

// Reads and decodes on the calling queue each time, as whole pictures are not cached.
platform::SharedImage ScreenshotHistoryStore::image(const Entry& entry) const
{
    const Entry* own = listed(entry.id);
    if (!own)
        return nullptr;
    try {
        platform::SharedImage whole = services_.codec.decode(services_.files.readFile(fileOf(*own)));
        if (whole && whole->width > 0 && whole->height > 0)
            return whole;
    } catch (const std::exception&) {
    }
    return nullptr;
}

} // namespace tervalin::app
