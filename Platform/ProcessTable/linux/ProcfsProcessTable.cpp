// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcfsProcessTable.h"

#include "Platform/ProcessTable/ProcessName.h"
#include "Platform/ProcessTable/linux/ProcStatLine.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Large enough for any stat line; a command line is read only as far as
// its first argument needs, at most this much of it.
constexpr std::size_t bufferSize = 4096;

// Reads the start of `file` below `folder` into `buffer`, up to the first
// `last` byte (the end of a stat line, of a command line's first argument):
// the file is then not read again only to find its end. With `owner`, also
// the file's owner, which in /proc is the process's effective user. Nothing
// when the file cannot be opened (the process is gone).
std::optional<std::string_view> readStart(int folder, const char* file, char last, std::array<char, bufferSize>& buffer,
                                          uid_t* owner = nullptr)
{
    const int descriptor = ::openat(folder, file, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::size_t length = 0;
    bool failed = false;
    // One read may return only part of the file, so the loop goes on until the end byte, the end
    // of the file or a full buffer. A full buffer is no failure: the caller gets the first 4096
    // bytes.
    while (length < buffer.size()) {
        const ssize_t got = ::read(descriptor, buffer.data() + length, buffer.size() - length);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        // Only the newly read bytes are searched, since earlier rounds found no end byte in
        // theirs. Bytes after the end byte stay in the result, so callers must stop at it
        // themselves.
        const bool ended = std::memchr(buffer.data() + length, last, static_cast<std::size_t>(got)) != nullptr;
        length += static_cast<std::size_t>(got);
        if (ended)
            break;
    }
    struct stat status{};
    if (!failed && owner != nullptr) {
        failed = ::fstat(descriptor, &status) != 0;
        *owner = status.st_uid;
    }
    ::close(descriptor);
    if (failed)
        return std::nullopt;
    return std::string_view(buffer.data(), length);
}

bool number(std::string_view text, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Resident less shared pages, from statm ("size resident shared ...").
std::optional<std::uint64_t> privatePages(std::string_view statm)
{
    std::uint64_t values[3] = {};
    std::size_t at = 0;
    for (auto& value : values) {
        while (at < statm.size() && statm[at] == ' ')
            ++at;
        std::size_t end = at;
        while (end < statm.size() && statm[end] != ' ' && statm[end] != '\n')
            ++end;
        if (!number(statm.substr(at, end - at), value))
            return std::nullopt;
        at = end;
    }
    // For "2500 900 300" this gives 900 - 300 = 600 pages. The test keeps the unsigned difference
    // from wrapping when shared is the larger.
    return values[1] > values[2] ? values[1] - values[2] : 0;
}

// "<pid>/<file>" for openat below /proc.
struct ProcessFile {
    // A pid has at most 10 digits, so with the slash, the longest name used here ("cmdline") and
    // the closing zero at most 19 of the 32 bytes are filled. Work this out again before passing a
    // longer file name.
    char path[32];
    ProcessFile(pid_t pid, const char* file)
    {
        auto [end, error] = std::to_chars(path, path + 16, pid);
        (void)error;
        *end++ = '/';
        std::strcpy(end, file);
    }
};

} // namespace

ProcfsProcessTable::ProcfsProcessTable(std::filesystem::path procRoot)
    : procRoot_(std::move(procRoot)), pageSize_(::sysconf(_SC_PAGESIZE))
{
    if (pageSize_ <= 0)
        pageSize_ = 4096;
}

ProcfsProcessTable::~ProcfsProcessTable() = default;

bool ProcfsProcessTable::read(int folder, pid_t pid, ProcessRecord& record, Known* known)
{
    std::array<char, bufferSize> buffer;
    uid_t owner = 0;
    const auto line = readStart(folder, ProcessFile(pid, "stat").path, '\n', buffer, &owner);
    const auto fields = line ? readProcStatLine(*line) : std::nullopt;
    if (!fields)
        return false;
    record.identity = {pid, fields->startTicks};
    record.effectiveUser = owner;
    record.userName = userName(owner);
    record.state = fields->state;
    record.cpuTicks = fields->userTicks + fields->systemTicks;

    // A pid the kernel handed to a new process starts afresh.
    if (known && known->startTicks != fields->startTicks) {
        *known = Known();
        known->startTicks = fields->startTicks;
    }
    // A new or reset entry has an empty kernel name, which sends it to the command line below.
    if (known && !known->kernelName.empty() && known->kernelName == fields->kernelName) {
        record.name = known->name;
    } else {
        // Only the first argument is wanted: the start of the file holds it.
        std::array<char, bufferSize> arguments;
        // The command line gets its own buffer because fields->kernelName still points into
        // `buffer` and is needed below.
        const auto commandLine = readStart(folder, ProcessFile(pid, "cmdline").path, '\0', arguments);
        const std::string_view first =
            commandLine ? std::string_view(commandLine->data(), ::strnlen(commandLine->data(), commandLine->size()))
                        : std::string_view();
        record.name = processDisplayName(fields->kernelName, first);
        if (known) {
            known->kernelName = fields->kernelName;
            known->name = record.name;
        }
    }
    // listing is 0 until an entry's first complete read, so the default residentPages of 0 is not
    // taken for a size that was read.
    if (known && known->listing != 0 && known->residentPages == fields->residentPages) {
        record.memoryBytes = known->memoryBytes;
    } else {
        std::uint64_t pages = 0;
        if (fields->residentPages > 0) {
            // This overwrites the stat line, so fields->kernelName must not be used from here on;
            // the numbers in fields are copies and stay good.
            const auto statm = readStart(folder, ProcessFile(pid, "statm").path, '\n', buffer);
            const auto counted = statm ? privatePages(*statm) : std::nullopt;
            if (!counted)
                return false;
            pages = *counted;
        }
        record.memoryBytes = pages * static_cast<std::uint64_t>(pageSize_);
        if (known) {
            known->residentPages = fields->residentPages;
            known->memoryBytes = record.memoryBytes;
        }
    }
    // Set only after everything was read: an entry whose read failed keeps an older number, and
    // listProcesses drops it.
    if (known)
        known->listing = listing_;
    return true;
}

bool ProcfsProcessTable::listProcesses(std::vector<ProcessRecord>& records)
{
    DIR* directory = ::opendir(procRoot_.c_str());
    if (directory == nullptr)
        return false;
    // Raised before the first read, so 0 is free to mark an entry not yet read. When the folder
    // cannot be opened, this number, the kept entries and `records` all stay as they were.
    ++listing_;
    // The descriptor belongs to `directory`: closedir closes it, so it gets no close of its own.
    const int folder = ::dirfd(directory);
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(directory)) {
        pid_t pid = 0;
        const std::string_view name(entry->d_name);
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number: "42" is a process, while "self" and "42x" are passed
        // over.
        if (error != std::errc() || end != name.data() + name.size() || pid <= 0)
            continue;
        // Records already in the vector are overwritten in place, and it grows only when there are
        // more processes than records. A failed read does not raise count, so the next process
        // takes over its half-filled slot.
        if (count == records.size())
            records.emplace_back();
        if (read(folder, pid, records[count], &known_[pid]))
            ++count;
    }
    ::closedir(directory);
    records.resize(count);
    // What ended is forgotten.
    std::erase_if(known_, [this](const auto& entry) { return entry.second.listing != listing_; });
    return true;
}

std::optional<ProcessRecord> ProcfsProcessTable::readProcess(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const int folder = ::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::nullopt;
    ProcessRecord record;
    // Without a kept entry everything is read afresh, and known_ and listing_ stay as the last
    // listing left them.
    const bool found = read(folder, pid, record, nullptr);
    ::close(folder);
    if (!found)
        return std::nullopt;
    return record;
}

// The reference points into userNames_. A std::map keeps its elements in place, so it stays good
// as more users are added.
const std::string& ProcfsProcessTable::userName(uid_t user)
{
    const auto found = userNames_.find(user);
    if (found != userNames_.end())
        return found->second;
    std::string name;
    passwd entry{};
    passwd* result = nullptr;
    std::array<char, 1024> strings;
    // getpwuid_r can return 0 with a null result when the user has no entry, so both are tested.
    // The number then stands in for the name and is kept like one.
    if (::getpwuid_r(user, &entry, strings.data(), strings.size(), &result) == 0 && result != nullptr &&
        result->pw_name != nullptr && *result->pw_name != '\0')
        name = result->pw_name;
    else
        name = std::to_string(user);
    return userNames_.emplace(user, std::move(name)).first->second;
}

double ProcfsProcessTable::ticksPerSecond() const
{
    const long hertz = ::sysconf(_SC_CLK_TCK);
    return hertz > 0 ? static_cast<double>(hertz) : 100.0;
}

unsigned ProcfsProcessTable::coreCount() const
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1U;
}

} // namespace platform
