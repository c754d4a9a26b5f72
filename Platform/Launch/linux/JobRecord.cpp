// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/JobRecord.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

#include <sstream>
#include <string>

namespace platform {

namespace fs = std::filesystem;

// Keeps one small text file per job label, holding pid and start time as decimal numbers, such as
// "4711 98765". write replaces it atomically, so that read does not meet a half-written record.
JobRecords::JobRecords(fs::path folder, std::shared_ptr<FileManager> files)
    : folder_(std::move(folder)), files_(std::move(files))
{
    ensurePrivateDirectory(folder_);
}

fs::path JobRecords::recordPath(std::string_view label) const { return folder_ / (std::string(label) + ".job"); }

std::optional<JobRecord> JobRecords::read(std::string_view label) const
{
    std::string text;
    try {
        text = files_->readFile(recordPath(label));
    } catch (const FileError&) {
        return std::nullopt;
    }
    std::istringstream fields(text);
    long long pid = 0;
    unsigned long long startTime = 0;
    std::string rest;
    // Exactly two fields are accepted: "4711", "0 98765" and "4711 98765 x" all give none.
    if (!(fields >> pid >> startTime) || pid <= 0 || (fields >> rest))
        return std::nullopt;
    return JobRecord{static_cast<pid_t>(pid), startTime};
}

void JobRecords::write(std::string_view label, const JobRecord& record)
{
    files_->writeFileAtomically(recordPath(label),
                                std::to_string(record.pid) + " " + std::to_string(record.startTime) + "\n", 0600);
}

void JobRecords::remove(std::string_view label)
{
    try {
        // A record left behind does no harm, since its start time is compared before the pid is
        // used.
        files_->removeItem(recordPath(label));
    } catch (const FileError&) {
    }
}

} // namespace platform
