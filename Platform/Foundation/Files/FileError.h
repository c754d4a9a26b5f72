// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

// A failed file-system operation. code() carries the errno value (generic
// category, so `error.code() == std::errc::cross_device_link` works);
// operation() names the step that failed ("create temporary", "fsync",
// "rename", ...). what() reads "rename /a/.x.tmp-… -> /a/x: No such file or
// directory".
class FileError : public std::system_error {
public:
    FileError(std::error_code code, std::string operation, std::filesystem::path subject);
    FileError(std::error_code code, std::string operation, std::filesystem::path subject,
              std::filesystem::path destination);

    // Shorthand for an errno value.
    static FileError fromErrno(int error, std::string operation, std::filesystem::path subject);
    static FileError fromErrno(int error, std::string operation, std::filesystem::path subject,
                               std::filesystem::path destination);

    const std::string& operation() const noexcept { return operation_; }
    const std::filesystem::path& path() const noexcept { return subject_; }
    // Empty unless the operation had a second path (rename, copy, move).
    const std::filesystem::path& destination() const noexcept { return destination_; }

private:
    std::string operation_;
    std::filesystem::path subject_;
    std::filesystem::path destination_;
};

} // namespace platform
