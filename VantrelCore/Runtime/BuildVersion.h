// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vantrel::core {

// The version a program was built as, compiled into every program from the
// project's version: the application's About panel, dashboard and
// --version, and the agents' health records and --version, all say it.
struct BuildVersion {
    // The release the user sees, "1.2.0".
    std::string shortVersion;
    // The build of that release, the same text: a release is built once.
    std::string build;
    // Built as a release (the package's build, TERVALIN_RELEASE_BUILD); any
    // other build is a local one from a source tree.
    bool release = false;

    // This program's.
    static const BuildVersion& current();

    friend bool operator==(const BuildVersion&, const BuildVersion&) = default;
};

} // namespace vantrel::core
