// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Defaults/Defaults.h"

#include "Platform/Foundation/Defaults/DefaultsCoding.h"
#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <stdexcept>

namespace platform {
namespace {

// Keeps a map of typed values in memory and mirrors it to one JSON file per domain. The
// constructors check the domain, build the path and read the file once; after that the getters
// answer from values_ alone, under mutex_. A write goes through change(), which takes the mutex
// and the domain's file lock, reads the file afresh, edits that copy, writes it and then replaces
// values_. Content that does not decode is renamed out of the way on either path.
constexpr mode_t fileMode = 0600;
constexpr mode_t directoryMode = 0700;

// The domain becomes part of three names in the settings folder (store, lock, spoilt copy), so it
// must not lead elsewhere: "../x" is refused for its slash, and a NUL because system calls would
// end the path there.
bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

// `files` is copied into the call, not moved: the first argument reads *files, and the order in
// which arguments are evaluated is unspecified.
Defaults::Defaults(std::string domain, std::shared_ptr<FileManager> files)
    : Defaults(ApplicationFolders::settings(*files), std::move(domain), files)
{
}

Defaults::Defaults(const std::filesystem::path& folder, std::string domain, std::shared_ptr<FileManager> files)
    : domain_(std::move(domain)), files_(std::move(files))
{
    if (!isPlainFileName(domain_))
        throw std::invalid_argument("defaults domain must be a plain file name: \"" + domain_ + "\"");
    filePath_ = folder / (domain_ + ".json");
    load();
}

// Runs from the constructor, before another thread can reach the store, so it takes no mutex.
// Unlike stored(), it does not pass on a FileError from reading: the store then starts with
// values_ empty.
void Defaults::load()
{
    std::string bytes;
    try {
        bytes = files_->readFile(filePath_);
    } catch (const FileError& error) {
        if (error.code() != std::errc::no_such_file_or_directory)
            setAside();
        return;
    }
    if (auto decoded = decodedOrSetAside(bytes))
        values_ = std::move(*decoded);
}

std::optional<DefaultsValue::Dictionary> Defaults::decodedOrSetAside(const std::string& bytes) const
{
    try {
        return defaults_coding::decode(json::parse(bytes));
    } catch (const json::ParseError&) {
    } catch (const defaults_coding::DecodeFailure&) {
    }
    setAside();
    return std::nullopt;
}

// Expects the caller to hold the mutex and the file lock, since it reads values_ and may rename
// the file.
DefaultsValue::Dictionary Defaults::stored() const
{
    std::string bytes;
    try {
        bytes = files_->readFile(filePath_);
    } catch (const FileError& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return {};
        // Writing over a file that could not be read would lose it.
        throw;
    }
    // What this store knew is all there is left of a file spoilt since.
    return decodedOrSetAside(bytes).value_or(values_);
}

void Defaults::change(const std::function<bool(DefaultsValue::Dictionary&)>& edit)
{
    const std::lock_guard lock(mutex_);
    // The lock file lies in this folder, so the folder has to exist first.
    files_->createDirectory(filePath_.parent_path(), true, directoryMode);
    const ExclusiveFileLock fileLock(filePath_.parent_path() / ("." + domain_ + ".json.lock"));
    DefaultsValue::Dictionary values = stored();
    // `edit` works on a copy, so an exception from it or from persist() leaves values_ as it was.
    if (edit(values))
        persist(values);
    // Taken over even when `edit` reports no change, because the copy may hold keys another store
    // has written since the last read.
    values_ = std::move(values);
}

void Defaults::setAside() const
{
    // The UUID gives each spoilt file a name of its own, so a later one does not replace an
    // earlier one.
    const auto keptAs = filePath_.parent_path() / (domain_ + ".json.corrupt-" + makeUuid());
    try {
        files_->moveItem(filePath_, keptAs);
    } catch (const FileError&) {
        // Nothing more can be done for the old file; the store must still
        // start, and it starts empty.
    }
}

void Defaults::persist(const DefaultsValue::Dictionary& values) const
{
    // Encoding comes before the file is touched, so a value it refuses leaves the old file in
    // place.
    const std::string bytes = json::write(defaults_coding::encode(values), json::WriteStyle::pretty);
    files_->writeFileAtomically(filePath_, bytes, fileMode);
}

template <typename T>
std::optional<T> Defaults::typed(std::string_view key) const
{
    const std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    // Copied out while the lock is held, as the pointer leads into values_. An integer 5 asked for
    // as a double gives nothing: there is no conversion.
    if (const T* value = found->second.get<T>())
        return *value;
    return std::nullopt;
}

std::optional<DefaultsValue> Defaults::value(std::string_view key) const
{
    const std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::optional<bool> Defaults::boolValue(std::string_view key) const { return typed<bool>(key); }
std::optional<std::int64_t> Defaults::integerValue(std::string_view key) const { return typed<std::int64_t>(key); }
std::optional<double> Defaults::doubleValue(std::string_view key) const { return typed<double>(key); }
std::optional<std::string> Defaults::stringValue(std::string_view key) const { return typed<std::string>(key); }
std::optional<WallTime> Defaults::dateValue(std::string_view key) const { return typed<WallTime>(key); }

std::optional<std::string> Defaults::dataValue(std::string_view key) const
{
    if (auto data = typed<DefaultsValue::Data>(key))
        return std::move(data->bytes);
    return std::nullopt;
}

std::vector<std::string> Defaults::keys() const
{
    const std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_)
        keys.push_back(entry.first);
    return keys;
}

void Defaults::set(std::string key, DefaultsValue value)
{
    change([&](DefaultsValue::Dictionary& values) {
        const auto found = values.find(key);
        // Equality includes the type: a stored integer 5 set to 5.0 counts as a change and is
        // written.
        if (found != values.end() && found->second == value)
            return false;
        values.insert_or_assign(std::move(key), std::move(value));
        return true;
    });
}

void Defaults::remove(std::string_view key)
{
    change([&](DefaultsValue::Dictionary& values) {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        values.erase(found);
        return true;
    });
}

} // namespace platform
