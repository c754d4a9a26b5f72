// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileError.h"

#include <system_error>

namespace vantrel::core {

// True when a read failed because nothing is at the path: the file or a
// folder on the way is absent (or a folder on the way is a file). Any other
// failure (permissions, I/O) says nothing about whether the file exists.
inline bool isMissingFileError(const platform::FileError& error)
{
    return error.code() == std::errc::no_such_file_or_directory || error.code() == std::errc::not_a_directory;
}

} // namespace vantrel::core
