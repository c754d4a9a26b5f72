// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Checks which folders the Linux file manager names for settings, data, state, cache and temporary
// files under different environments. Each row holds the variables to set and the five paths
// expected; the fixture's resolve() turns both into real paths below the temporary root. The
// variables have to be set before a location is asked for. A separate test removes HOME and
// expects the home folder from the password database.
struct LocationCase {
    std::string name;
    // Values and expectations starting with '@' are below the temporary root.
    std::map<std::string, std::string> environment;
    std::string configDirectory;
    std::string dataDirectory;
    std::string stateDirectory;
    std::string cacheDirectory;
    std::string temporaryDirectory;
};

class LocationsTest : public ::testing::TestWithParam<LocationCase> {
protected:
    testing::TemporaryHome home;
    LinuxFileManager files;

    std::string resolve(const std::string& value) const
    {
        // "@config" becomes root / "config". Other values pass unchanged, so an empty or relative
        // one reaches the environment exactly as the row gives it.
        return value.starts_with('@') ? (home.root() / value.substr(1)).string() : value;
    }
};

TEST_P(LocationsTest, FollowTheXdgBaseDirectories)
{
    // The "Defaults" row has no variables, so its environment stays as TemporaryHome left it.
    for (const auto& [name, value] : GetParam().environment)
        home.setVariable(name, resolve(value));

    EXPECT_EQ(files.homeDirectory(), home.home());
    EXPECT_EQ(files.configDirectory(), fs::path(resolve(GetParam().configDirectory)));
    EXPECT_EQ(files.dataDirectory(), fs::path(resolve(GetParam().dataDirectory)));
    EXPECT_EQ(files.stateDirectory(), fs::path(resolve(GetParam().stateDirectory)));
    EXPECT_EQ(files.cacheDirectory(), fs::path(resolve(GetParam().cacheDirectory)));
    EXPECT_EQ(files.temporaryDirectory(), fs::path(resolve(GetParam().temporaryDirectory)));
    EXPECT_EQ(ApplicationFolders::settings(files), files.configDirectory() / "tervalin");
    EXPECT_EQ(ApplicationFolders::state(files), files.stateDirectory() / "tervalin");
    EXPECT_EQ(ApplicationFolders::data(files), files.dataDirectory() / "tervalin");
    EXPECT_EQ(ApplicationFolders::cache(files), files.cacheDirectory() / "tervalin");
    // Counts the entries of the home folder. In the "Configured" row the locations lie beside the
    // home, so there this shows only that the home itself stays empty.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.home()), fs::directory_iterator()), 0)
        << "asking for a location must not create it";
}

// With "@" the values become absolute paths such as root / "config"; with an empty prefix they
// stay relative, like "config", and the XDG rules say that relative paths are to be ignored.
std::map<std::string, std::string> everyVariable(const std::string& prefix)
{
    return {{"XDG_CONFIG_HOME", prefix + "config"},
            {"XDG_DATA_HOME", prefix + "data"},
            {"XDG_STATE_HOME", prefix + "state"},
            {"XDG_CACHE_HOME", prefix + "cache"},
            {"TMPDIR", prefix + "tmp"}};
}

// The ignored rows expect the same five paths as "Defaults": a relative or empty value counts as
// unset, for TMPDIR too.
INSTANTIATE_TEST_SUITE_P(
    Environments, LocationsTest,
    ::testing::Values(
        LocationCase{"Defaults", {}, "@home/.config", "@home/.local/share", "@home/.local/state", "@home/.cache",
                     "/tmp"},
        LocationCase{"Configured", everyVariable("@"), "@config", "@data", "@state", "@cache", "@tmp"},
        LocationCase{"RelativeValuesAreIgnored", everyVariable(""), "@home/.config", "@home/.local/share",
                     "@home/.local/state", "@home/.cache", "/tmp"},
        LocationCase{"EmptyValuesAreIgnored",
                     {{"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"XDG_CACHE_HOME", ""},
                      {"TMPDIR", ""}},
                     "@home/.config", "@home/.local/share", "@home/.local/state", "@home/.cache", "/tmp"}),
    [](const ::testing::TestParamInfo<LocationCase>& row) { return row.param.name; });

TEST(Locations, HomeFallsBackToThePasswordDatabaseWithoutHome)
{
    testing::TemporaryHome home;
    // nullopt removes the variable, which is different from setting it to an empty string.
    home.setVariable("HOME", std::nullopt);
    const passwd* entry = ::getpwuid(::getuid());
    // A user id without a password entry, as in some containers, ends the test here, before the
    // pointer is used.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(LinuxFileManager().homeDirectory(), fs::path(entry->pw_dir));
}

} // namespace
} // namespace platform
