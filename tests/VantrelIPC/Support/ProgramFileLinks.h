// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace vantrel::ipc::testing {

// Puts `program` at `target` as an installation has it: a regular file of
// this user that nobody else may write, mode 0755, under the target's own
// name (a process that runs it finds its program folder there).
//
// Every end-to-end test installs the application and its agents, well over
// 100 MB, and hundreds of them run in a whole-suite run, many at once: each
// target is a hard link to one copy of the program that the build folder
// keeps for all tests of that build, made once for each build of the
// program ("test-programs" beside CMakeCache.txt; of the test processes
// that start at once, one makes it under a lock while the others wait for
// it, and the copy of an earlier build goes). A program that is not in a
// build folder, or a target on another file system than the build, is
// copied instead.
//
// What a test does to a linked file in place (a write, a change of mode) it
// does to every installation of the run: a test that changes program files
// in place copies them (copyProgramFile). Replacing one, as a package
// manager does, by renaming a new file over its name, leaves the shared
// copy as it was.
void linkProgramFile(const std::filesystem::path& program, const std::filesystem::path& target);

// A copy of its own of `program` at `target`, mode 0755.
void copyProgramFile(const std::filesystem::path& program, const std::filesystem::path& target);

} // namespace vantrel::ipc::testing
