// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantrel::ipc::testing {

// A throw-away installation for process tests: a private temporary directory
// holding Tervalin.app with programs copied to the places the identifiers
// name, a runtime directory and a home. Programs started through it see only
// these (HOME and XDG_* point inside), never the user's own files.
class TestBundle {
public:
    TestBundle();
    ~TestBundle();
    TestBundle(const TestBundle&) = delete;
    TestBundle& operator=(const TestBundle&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& bundleRoot() const { return bundleRoot_; }

    // Copies `program` to the place of `identifier` inside the bundle and
    // returns that path.
    std::filesystem::path install(const std::filesystem::path& program, const std::string& identifier);
    // Copies `program` somewhere outside the bundle, under `name`.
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
    std::filesystem::path root_;
    std::filesystem::path bundleRoot_;
};

} // namespace vantrel::ipc::testing
