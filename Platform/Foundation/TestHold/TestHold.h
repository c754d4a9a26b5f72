// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The holds of the end-to-end tests' ways in, compiled only into a test
// build (TERVALIN_TEST_HOOKS): a release program holds none of it.
#ifdef TERVALIN_TEST_HOOKS

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class Logger;

// How long a hold waits at most: a test that failed before it let go must
// not leave the program held.
inline constexpr std::chrono::minutes testHoldLimit{2};

// The file that the environment variable `variable` names, when a test asks
// for its hold: set and not empty. A hook changes nothing unless asked for.
std::optional<std::filesystem::path> testHoldFile(const char* variable);

// Where a slow machine is slow: with `variable` naming a file, the calling
// thread waits until that file exists (at most testHoldLimit), as long work
// on it would, so that a test acts meanwhile. `what` names the place in the
// log, which says "<what> holds until <file> exists" and then "<what> goes
// on". Whether it held.
bool holdWhileTheTestAsks(const char* variable, const std::string& what, const Logger& log);

} // namespace platform

#endif
