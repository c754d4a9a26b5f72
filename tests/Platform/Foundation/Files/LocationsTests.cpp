#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* groupIdentifier = "K3T8W2R6VM.com.caldremon.tervalin";

struct LocationCase {
    std::string name;
    // Values and expectations starting with '@' are below the temporary root.
    std::map<std::string, std::string> environment;
    std::string dataDirectory;
    std::string configDirectory;
    std::string temporaryDirectory;
};

class LocationsTest : public ::testing::TestWithParam<LocationCase> {
protected:
    testing::TemporaryHome home;
    LinuxFileManager files;

    std::string resolve(const std::string& value) const
    {
        return value.starts_with('@') ? (home.root() / value.substr(1)).string() : value;
    }
};

TEST_P(LocationsTest, FollowTheXdgBaseDirectories)
{
    for (const auto& [name, value] : GetParam().environment)
        home.setVariable(name, resolve(value));

    const fs::path data = resolve(GetParam().dataDirectory);
    EXPECT_EQ(files.homeDirectory(), home.home());
    EXPECT_EQ(files.applicationSupportDirectories(), std::vector<fs::path>{data});
    EXPECT_EQ(files.containerForApplicationGroup(groupIdentifier), data / groupIdentifier);
    EXPECT_EQ(files.configDirectory(), fs::path(resolve(GetParam().configDirectory)));
    EXPECT_EQ(files.temporaryDirectory(), fs::path(resolve(GetParam().temporaryDirectory)));
    EXPECT_FALSE(fs::exists(data)) << "asking for a location must not create it";
}

INSTANTIATE_TEST_SUITE_P(
    Environments, LocationsTest,
    ::testing::Values(
        LocationCase{"Defaults", {}, "@home/.local/share", "@home/.config", "/tmp"},
        LocationCase{"Configured",
                     {{"XDG_DATA_HOME", "@data"}, {"XDG_CONFIG_HOME", "@config"}, {"TMPDIR", "@tmp"}},
                     "@data",
                     "@config",
                     "@tmp"},
        LocationCase{"RelativeValuesAreIgnored",
                     {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}, {"TMPDIR", "tmp"}},
                     "@home/.local/share",
                     "@home/.config",
                     "/tmp"},
        LocationCase{"EmptyValuesAreIgnored",
                     {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"TMPDIR", ""}},
                     "@home/.local/share",
                     "@home/.config",
                     "/tmp"}),
    [](const ::testing::TestParamInfo<LocationCase>& row) { return row.param.name; });

TEST(Locations, ContainerIdentifierMustBeOnePlainPathComponent)
{
    testing::TemporaryHome home;
    LinuxFileManager files;
    for (const std::string_view identifier : {"", ".", "..", "../escape", "a/b", "/abs"})
        EXPECT_EQ(files.containerForApplicationGroup(identifier), std::nullopt) << identifier;
}

TEST(Locations, HomeFallsBackToThePasswordDatabaseWithoutHome)
{
    testing::TemporaryHome home;
    home.setVariable("HOME", std::nullopt);
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(LinuxFileManager().homeDirectory(), fs::path(entry->pw_dir));
}

} // namespace
} // namespace platform
