// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tervalin::testing {

// What one start of argv-recorder (tests/Support/ArgvRecorder) wrote: its
// arguments, and the lines of its /proc/self/status by name ("SigBlk" →
// "0000000000000000").
struct ArgvRecord {
    pid_t process = 0;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> status;

    std::string statusOf(const std::string& name) const
    {
        // A name the status file did not have reads as an empty string, the same as a field whose
        // value is blank.
        const auto found = status.find(name);
        return found != status.end() ? found->second : std::string();
    }
};

// The records of the recorder's starts in `folder` ($TERVALIN_ARGV_RECORDS).
class ArgvRecords {
public:
    explicit ArgvRecords(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // The record of the start with that process, once it is written whole.
    std::optional<ArgvRecord> of(pid_t process) const
    {
        const std::filesystem::path base = folder_ / std::to_string(process);
        // The recorder renames the .status file into place before the .argv file, so once this one
        // opens, both can be read whole. Opening .status first could miss it and still find .argv
        // a moment later.
        std::ifstream argvFile(base.string() + ".argv", std::ios::binary);
        if (!argvFile)
            return std::nullopt;
        ArgvRecord record;
        record.process = process;
        std::ostringstream whole;
        whole << argvFile.rdbuf();
        const std::string arguments = whole.str();
        std::string::size_type start = 0;
        // Each NUL closes one argument, so empty ones survive: "a\0\0b\0" gives "a", "", "b". An
        // empty file gives no arguments, and bytes after the last NUL are dropped.
        for (std::string::size_type end = arguments.find('\0'); end != std::string::npos;
             start = end + 1, end = arguments.find('\0', start))
            record.arguments.push_back(arguments.substr(start, end - start));
        std::ifstream statusFile(base.string() + ".status");
        for (std::string line; std::getline(statusFile, line);) {
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            // For "SigBlk:\t00" the colon is at 6 and the value starts at 8. Only the first colon
            // splits, so later ones stay in the value.
            const auto value = line.find_first_not_of(" \t", colon + 1);
            record.status[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
        }
        return record;
    }

    // Every record written whole so far, by process id.
    std::vector<ArgvRecord> all() const
    {
        std::vector<ArgvRecord> records;
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty result instead of an
        // exception.
        for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
            // This also passes over "<pid>.argv.partial", still being written, as its extension is
            // ".partial".
            if (item.path().extension() != ".argv")
                continue;
            std::istringstream name(item.path().stem().string());
            pid_t process = 0;
            if (name >> process) {
                if (auto record = of(process))
                    records.push_back(std::move(*record));
            }
        }
        // Directory order is unspecified; sorting makes the result repeatable, though process ids
        // can wrap and need not follow start order.
        std::sort(records.begin(), records.end(),
                  [](const ArgvRecord& lhs, const ArgvRecord& rhs) { return lhs.process < rhs.process; });
        return records;
    }

private:
    std::filesystem::path folder_;
};

} // namespace tervalin::testing
