// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantrel::ipc::testing {

// A throw-away installation for process tests: a private temporary directory
// laid out as a prefix, with programs put into its program folder
// (libexec/tervalin) under the names the identifiers give them, a runtime
// directory and a home. Programs started through it see only these (HOME
// and XDG_* point inside), never the user's own files.
class TestInstallation {
public:
    // How the program files are put in place.
    enum class ProgramFiles {
        // Hard links to the build's one copy of each program, which every
        // installation of the run shares (linkProgramFile): nothing may
        // change them in place. A program put in a second place of the
        // same installation (another name, outside the folder) is a copy
        // there: the programs tell their peers by their files, and one file
        // under two names would be both.
        shared,
        // Copies of their own, for a test that changes them as an upgrade
        // does.
        ownCopies,
    };

    explicit TestInstallation(ProgramFiles files = ProgramFiles::shared);
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // <root>/libexec/tervalin
    const std::filesystem::path& programFolder() const { return programFolder_; }

    // Puts `program` into the program folder under the name of
    // `identifier` and returns that path.
    std::filesystem::path install(const std::filesystem::path& program, const std::string& identifier);
    // Puts `program` somewhere outside the program folder, under `name`.
    std::filesystem::path installOutside(const std::filesystem::path& program, const std::string& name);

    // The desktop that the agents started with environment() act on.
    enum class Desktop {
        // The one of the display they are given (DISPLAY; the X session's in
        // an end-to-end test), as on a user's machine.
        display,
        // The built-in demo desktop (TERVALIN_DESKTOP=sim), whatever display
        // there is: for a test that asks for it by name.
        demo,
    };

    // HOME and the XDG folders (runtime, config, data, state, cache) for the
    // programs, and the desktop's choice.
    std::map<std::string, std::string> environment(Desktop desktop = Desktop::display) const;

private:
    void put(const std::filesystem::path& program, const std::filesystem::path& target);

    ProgramFiles files_;
    // The programs linked so far.
    std::set<std::filesystem::path> linked_;
    std::filesystem::path root_;
    std::filesystem::path programFolder_;
};

} // namespace vantrel::ipc::testing
