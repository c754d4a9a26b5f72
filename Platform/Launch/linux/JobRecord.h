// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace platform {

// Which process runs a job, kept in "<runtime directory>/launch/<label>.job"
// so that the next launcher of the session finds the agents the previous
// one started: the pid with the process's start time, which together name
// one process for good.
struct JobRecord {
    pid_t pid = 0;
    std::uint64_t startTime = 0;

    friend bool operator==(const JobRecord&, const JobRecord&) = default;
};

class JobRecords {
public:
    // Throws FileError when the folder cannot be made private.
    JobRecords(std::filesystem::path folder, std::shared_ptr<FileManager> files);

    const std::filesystem::path& folder() const { return folder_; }

    // None when there is no record or it does not read as one.
    std::optional<JobRecord> read(std::string_view label) const;
    // Failures are the caller's to log; the launch itself stands.
    void write(std::string_view label, const JobRecord& record);
    void remove(std::string_view label);

private:
    std::filesystem::path recordPath(std::string_view label) const;

    std::filesystem::path folder_;
    std::shared_ptr<FileManager> files_;
};

} // namespace platform
