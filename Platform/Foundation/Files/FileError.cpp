// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/FileError.h"

#include <utility>

namespace platform {

// Builds an error's text and keeps its parts; the base class is initialized before the members, so
// the text is made while operation and subject still hold their values, and only then are they
// moved.
FileError::FileError(std::error_code code, std::string operation, std::filesystem::path subject)
    : std::system_error(code, operation + " " + subject.string()),
      operation_(std::move(operation)),
      subject_(std::move(subject))
{
}

// The destination also goes into the text before it is moved away.
FileError::FileError(std::error_code code, std::string operation, std::filesystem::path subject,
                     std::filesystem::path destination)
    : std::system_error(code, operation + " " + subject.string() + " -> " + destination.string()),
      operation_(std::move(operation)),
      subject_(std::move(subject)),
      destination_(std::move(destination))
{
}

// The caller passes the number in, so it must save errno before another call can change it.
FileError FileError::fromErrno(int error, std::string operation, std::filesystem::path subject)
{
    return FileError(std::error_code(error, std::generic_category()), std::move(operation), std::move(subject));
}

FileError FileError::fromErrno(int error, std::string operation, std::filesystem::path subject,
                               std::filesystem::path destination)
{
    return FileError(std::error_code(error, std::generic_category()), std::move(operation), std::move(subject),
                     std::move(destination));
}

} // namespace platform
