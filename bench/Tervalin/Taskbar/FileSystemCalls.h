// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the file-system calls (opening, listing, statting, checking a
// path) made on the thread that turned counting on, from any library of the
// process: the benchmark program stands in front of the C library's own
// functions of those names.
namespace tervalin::bench {

void startCountingFileSystemCalls();
// Stops and returns how many were made since the start.
long stopCountingFileSystemCalls();

} // namespace tervalin::bench
