// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core::testing {

// The real file manager, with faults injected per path: a read, atomic write,
// copy or listing of a path in the table fails with its errno before
// touching the disk.
class FaultyFileManager : public platform::LinuxFileManager {
public:
    std::map<std::filesystem::path, int> failingReads;
    std::map<std::filesystem::path, int> failingWrites;
    std::map<std::filesystem::path, int> failingCopies;
    std::map<std::filesystem::path, int> failingListings;
    // Called with each atomic write's target before it happens.
    std::function<void(const std::filesystem::path&)> beforeWrite;

    std::string readFile(const std::filesystem::path& path) const override
    {
        failIfListed(failingReads, path, "open");
        return LinuxFileManager::readFile(path);
    }
    std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path) const override
    {
        failIfListed(failingListings, path, "list");
        return LinuxFileManager::contentsOfDirectory(path);
    }
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override
    {
        if (beforeWrite)
            beforeWrite(path);
        failIfListed(failingWrites, path, "rename");
        LinuxFileManager::writeFileAtomically(path, bytes, mode);
    }
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        failIfListed(failingCopies, from, "copy");
        LinuxFileManager::copyItem(from, to);
    }

private:
    static void failIfListed(const std::map<std::filesystem::path, int>& table, const std::filesystem::path& path,
                             const char* operation)
    {
        if (const auto entry = table.find(path); entry != table.end())
            throw platform::FileError::fromErrno(entry->second, operation, path);
    }
};

// A temporary home (HOME and the XDG variables pointed beneath it) with the
// faulty file manager and small file helpers.
class StoreTestFiles {
public:
    StoreTestFiles() : files(std::make_shared<FaultyFileManager>()) {}

    std::filesystem::path root() const { return home_.root(); }
    std::filesystem::path home() const { return home_.home(); }
    std::filesystem::path dataHome() const { return home() / ".local" / "share"; }
    std::filesystem::path settingsFolder() const { return home() / ".config" / "tervalin"; }
    std::filesystem::path stateFolder() const { return home() / ".local" / "state" / "tervalin"; }

    static void write(const std::filesystem::path& path, const std::string& content)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string read(const std::filesystem::path& path)
    {
        std::string content(std::filesystem::file_size(path), '\0');
        std::ifstream(path, std::ios::binary).read(content.data(), static_cast<std::streamsize>(content.size()));
        return content;
    }

    // Every entry beneath a folder, relative to it, so stray files show.
    static std::vector<std::filesystem::path> tree(const std::filesystem::path& folder)
    {
        std::vector<std::filesystem::path> entries;
        if (!std::filesystem::exists(folder))
            return entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            entries.push_back(entry.path().lexically_relative(folder));
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    std::shared_ptr<FaultyFileManager> files;

private:
    platform::testing::TemporaryHome home_;
};

} // namespace vantrel::core::testing
