// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardWorld.h"

#include "Tervalin/Clipboard/ClipboardHistoryKey.h"

#include "Platform/Crypto/AesGcm.h"

#include <algorithm>
#include <fstream>

namespace tervalin::app::testing {

namespace fs = std::filesystem;

std::string CountingFiles::readFile(const fs::path& path) const
{
    // Calling an empty std::function throws, so an unset hook is skipped. A hook that throws
    // leaves the file unread.
    if (beforeReading)
        beforeReading(path);
    return LinuxFileManager::readFile(path);
}

void CountingFiles::writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    if (beforeWriting)
        beforeWriting(path);
    LinuxFileManager::writeFileAtomically(path, bytes, mode);
    // Counted only once the write has returned: a throw from the hook or from the file manager
    // leaves the number as it was. A path's first count starts from 0.
    ++replacements_[path];
}

namespace {

// Pieces that fill the disk once `room` bytes are written.
class FillingPieces final : public platform::FilePieces {
public:
    // Keeps references to the file and the path, so it must not outlive the write it is made for.
    FillingPieces(platform::FilePieces& file, std::size_t room, const fs::path& path)
        : file_(file), room_(room), path_(path)
    {
    }

    void append(std::string_view bytes) override
    {
        // A piece that does not fit is refused whole. With room for 10 bytes, a piece of 6 leaves
        // 4, and a following piece of 5 throws before any of it reaches the file. The check also
        // keeps the unsigned subtraction below from wrapping.
        if (bytes.size() > room_)
            throw platform::FileError::fromErrno(ENOSPC, "write", path_);
        room_ -= bytes.size();
        file_.append(bytes);
    }

private:
    platform::FilePieces& file_;
    std::size_t room_;
    const fs::path& path_;
};

} // namespace

void CountingFiles::writeFileInPieces(const fs::path& path, const std::function<void(platform::FilePieces&)>& write,
                                      mode_t mode)
{
    if (beforeWriting)
        beforeWriting(path);
    if (!fullAfterBytes) {
        LinuxFileManager::writeFileInPieces(path, write, mode);
    } else {
        // The exception passes out through the real writer, so its own handling of a failed write
        // is what gets tested. `room` is a copy, so each write starts with the full allowance.
        LinuxFileManager::writeFileInPieces(
            path,
            [&, room = *fullAfterBytes](platform::FilePieces& file) mutable {
                FillingPieces filling(file, room, path);
                write(filling);
            },
            mode);
    }
    ++replacements_[path];
}

int CountingFiles::replacements(const fs::path& path) const
{
    // Looks the path up without inserting it; a path never written counts as 0.
    const auto found = replacements_.find(path);
    return found == replacements_.end() ? 0 : found->second;
}

ClipboardWorld::ClipboardWorld() = default;

// The store works on the world's other members, so it goes first, while they are all alive.
ClipboardWorld::~ClipboardWorld() { store_.reset(); }

ClipboardHistoryStore& ClipboardWorld::makeStore()
{
    // The old store must be gone before the new one is built; a plain assignment would have both
    // alive for a moment on the same files. References from an earlier call dangle after this.
    store_.reset();
    store_ = std::make_unique<ClipboardHistoryStore>(
        ClipboardHistoryStore::Backends{scheduler, pasteboard, images, *files, defaults, secrets});
    return *store_;
}

ClipboardHistoryStore& ClipboardWorld::startedStore()
{
    makeStore().startMonitoring();
    settle();
    return *store_;
}

fs::path ClipboardWorld::folder() const { return home.home() / ".local/share/tervalin"; }

std::string ClipboardWorld::read(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    // A missing file reads as an empty string, the same as an empty file.
    if (error)
        return {};
    std::string content(static_cast<std::size_t>(size), '\0');
    std::ifstream(file, std::ios::binary).read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

void ClipboardWorld::write(const fs::path& file, const std::string& bytes)
{
    // Writes past `files`, so neither the hooks nor the replacement counts see it.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> ClipboardWorld::folderEntries() const
{
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception. Directory order is unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(folder(), ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

platform::SecretBytes ClipboardWorld::key()
{
    if (auto stored = secrets.secret(ClipboardHistoryKey::secretName))
        return *stored;
    // A new key is stored at once, so a file sealed before the history starts can be opened with
    // the key the keeper then holds.
    auto made = platform::aesGcm::makeKey();
    secrets.putSecret(ClipboardHistoryKey::secretName, made);
    return made;
}

std::optional<std::string> ClipboardWorld::openedHistory()
{
    // Checked before key() is called, so asking about an absent file makes no key.
    if (!fs::exists(encryptedFile()))
        return std::nullopt;
    return platform::aesGcm::open(key(), read(encryptedFile()));
}

std::vector<PersistedClipboardItem> ClipboardWorld::savedItems()
{
    const auto json = openedHistory();
    return json ? decodePersistedClipboardItems(*json) : std::vector<PersistedClipboardItem>{};
}

void ClipboardWorld::writeEncrypted(const std::string& json) { write(encryptedFile(), platform::aesGcm::seal(key(), json)); }

std::string ClipboardWorld::png(int width, int height, std::uint32_t argb) const
{
    platform::CapturedImage image;
    image.width = width;
    image.height = height;
    // Both sides are widened before multiplying, so the product is not computed in int.
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    return images.pngData(image).value();
}

std::vector<std::string> ClipboardWorld::texts() const
{
    std::vector<std::string> texts;
    for (const auto& item : store_->items.get())
        texts.push_back(textOf(item));
    return texts;
}

std::string ClipboardWorld::textOf(const ClipboardItem& item)
{
    const std::string* text = item.text();
    return text != nullptr ? *text : "<image>";
}

} // namespace tervalin::app::testing
