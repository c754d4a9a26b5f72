// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Defaults/DefaultsValue.h"
#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The application's own typed key-value store of one domain, kept in
// <settings folder>/<domain>.json (see ApplicationFolders; ~/.config/tervalin
// by default). The file is read when the store is made, and the values read
// are those of then. Every change is one key's: under a lock of the domain's
// own (.<domain>.json.lock beside the file) it reads the file again, changes
// only that key and writes the file through at once, atomically and readable
// by the user only, so changes made meanwhile by another store of the domain,
// in this process or another, are kept. Safe to use from any thread.
//
// A missing file is an empty store. A file that cannot be read or decoded is
// kept aside as <domain>.json.corrupt-<UUID> and the store starts empty, so
// nothing the user had is destroyed by the next write.
class Defaults {
public:
    // Throws std::invalid_argument for a domain that is not a plain file name,
    // FileError when there is no configuration directory to be found.
    Defaults(std::string domain, std::shared_ptr<FileManager> files);
    // The store of <folder>/<domain>.json.
    Defaults(const std::filesystem::path& folder, std::string domain, std::shared_ptr<FileManager> files);

    const std::filesystem::path& filePath() const { return filePath_; }

    // Absent when the key has no value or a value of another type.
    std::optional<DefaultsValue> value(std::string_view key) const;
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<std::string> dataValue(std::string_view key) const;
    std::optional<WallTime> dateValue(std::string_view key) const;
    std::vector<std::string> keys() const;

    // Either the change is in memory and on disk, or the call throws and
    // nothing changed: FileError when the file cannot be read or written,
    // std::invalid_argument for a value the file cannot hold (a non-finite
    // number, or a date centuries away). Afterwards the store holds the
    // values of the file as written, other stores' changes among them.
    void set(std::string key, DefaultsValue value);
    void remove(std::string_view key);

private:
    template <typename T>
    std::optional<T> typed(std::string_view key) const;
    void load();
    // The values of `bytes`; nothing, with the file set aside, when they do
    // not decode.
    std::optional<DefaultsValue::Dictionary> decodedOrSetAside(const std::string& bytes) const;
    void setAside() const;
    // The values the file holds now.
    DefaultsValue::Dictionary stored() const;
    // Applies `edit` to the file's values under the domain's lock, and
    // writes them when it says it changed them.
    void change(const std::function<bool(DefaultsValue::Dictionary&)>& edit);
    void persist(const DefaultsValue::Dictionary& values) const;

    std::string domain_;
    std::shared_ptr<FileManager> files_;
    std::filesystem::path filePath_;
    mutable std::mutex mutex_;
    DefaultsValue::Dictionary values_;
};

} // namespace platform
