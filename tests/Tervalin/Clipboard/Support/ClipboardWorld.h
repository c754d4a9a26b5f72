// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardHistoryStore.h"
#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"
#include "Platform/Secrets/sim/SimSecretStore.h"
#include "Platform/UI/QtImageCoding.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// The real file manager, counting the files that a finished write puts in
// place, letting a test make a write fail and see where files are read.
class CountingFiles final : public platform::LinuxFileManager {
public:
    std::string readFile(const std::filesystem::path& path) const override;
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) override;
    void writeFileInPieces(const std::filesystem::path& path,
                           const std::function<void(platform::FilePieces&)>& write, mode_t mode) override;
    int replacements(const std::filesystem::path& path) const;

    // Runs before each write and may throw in its place.
    std::function<void(const std::filesystem::path&)> beforeWriting;
    // Runs before each read.
    std::function<void(const std::filesystem::path&)> beforeReading;
    // A write of pieces fails, as a disk that fills up does, once this many
    // bytes are written.
    std::optional<std::size_t> fullAfterBytes;

private:
    std::map<std::filesystem::path, int> replacements_;
};

// Everything a clipboard history runs on, in a temporary home: virtual time,
// a scripted clipboard and keeper of secrets, Qt's image coding and the real
// file system. makeStore() starts the history as a new process would.
class ClipboardWorld {
public:
    ClipboardWorld();
    ~ClipboardWorld();

    ClipboardHistoryStore& makeStore();
    ClipboardHistoryStore& store() { return *store_; }
    // Monitoring, with the keeper's first answers delivered.
    ClipboardHistoryStore& startedStore();

    // Runs what is due now and the replies of the keeper.
    void settle() { scheduler.runUntilIdle(); }
    // One poll interval, with its poll.
    void poll() { scheduler.advance(ClipboardHistoryStore::pollInterval); }
    // Past the debounced save.
    void passSave() { scheduler.advance(ClipboardHistoryStore::saveDelay + platform::seconds(0.1)); }

    std::filesystem::path folder() const;
    std::filesystem::path encryptedFile() const { return folder() / "clipboard-history.enc"; }
    std::filesystem::path olderFile() const { return folder() / "clipboard-history.json"; }
    static std::string read(const std::filesystem::path& file);
    static void write(const std::filesystem::path& file, const std::string& bytes);
    // The entries of the history folder, by name.
    std::vector<std::string> folderEntries() const;
    // Replacements of the encrypted file so far: one per save that wrote.
    int savesWritten() const { return files->replacements(encryptedFile()); }

    // The key the keeper holds (made on first use).
    platform::SecretBytes key();
    // The encrypted file's JSON, opened with the keeper's key.
    std::optional<std::string> openedHistory();
    std::vector<PersistedClipboardItem> savedItems();
    // Seals `json` into the encrypted file under the keeper's key.
    void writeEncrypted(const std::string& json);

    // A small PNG of one colour.
    std::string png(int width, int height, std::uint32_t argb) const;
    std::vector<std::string> texts() const;
    // An item's text; "<image>" for an image.
    static std::string textOf(const ClipboardItem& item);

    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
    platform::SimPasteboard pasteboard;
    platform::QtImageCoding images;
    std::shared_ptr<CountingFiles> files = std::make_shared<CountingFiles>();
    platform::Defaults defaults{"com.caldremon.tervalin", files};
    platform::SimSecretStore secrets{scheduler.mainQueue()};

private:
    std::unique_ptr<ClipboardHistoryStore> store_;
};

} // namespace tervalin::app::testing
