// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/SettingsPaneProgram.h"

#include "tests/Platform/Permissions/TemporaryExecutables.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using std::filesystem::perms;
constexpr const char* screenCapturePane = "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

// Members are built in declaration order, so both directories and the program exist before
// searchPath is put together from them.
class SettingsPaneProgramTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory empty;
    testing::TemporaryDirectory bin;
    std::filesystem::path program = bin.addFile("gnome-control-center", perms::owner_all);
    // The search path has three entries: a directory without the program, an empty entry between
    // the two colons, and bin. A lookup finds the program only if it carries on past the first
    // two.
    std::string searchPath = empty.path().string() + "::" + bin.path().string();
};

TEST_F(SettingsPaneProgramTest, APrivacyPaneOnGnomeOpensItsPrivacyPanel)
{
    // The desktop value is a colon-separated list, and GNOME counts as a whole entry in first or
    // last place. GNOME-Flashback, which merely begins with it, is turned down in the next test.
    for (const char* desktop : {"GNOME", "ubuntu:GNOME", "GNOME:GNOME-Classic"}) {
        const auto spec = settingsProgramFor(screenCapturePane, desktop, searchPath);
        ASSERT_TRUE(spec.has_value()) << desktop;
        EXPECT_EQ(spec->executable, program);
        EXPECT_EQ(spec->arguments, std::vector<std::string>{"privacy"});
        EXPECT_EQ(spec->output, StreamMode::null);
    }
}

TEST_F(SettingsPaneProgramTest, OpensNothingWhereNoCounterpartIsKnown)
{
    struct Row {
        std::string url;
        std::string desktop;
        std::string path;
    };
    // Each row departs from the working combination in one respect: the desktop, the search path
    // or the URL. An unexpected match therefore points at the check that let it through.
    const Row rows[] = {
        {screenCapturePane, "KDE", searchPath},
        {screenCapturePane, "", searchPath},
        {screenCapturePane, "GNOME-Flashback", searchPath},
        {screenCapturePane, "GNOME", empty.path().string()},
        {screenCapturePane, "GNOME", ""},
        {"x-apple.systempreferences:com.apple.preference.dock", "GNOME", searchPath},
        {"https://example.org/", "GNOME", searchPath},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(settingsProgramFor(row.url, row.desktop, row.path).has_value()) << row.url << " " << row.desktop;
}

TEST_F(SettingsPaneProgramTest, FindsOnlyExecutableRegularFiles)
{
    testing::TemporaryDirectory other;
    other.addFile("tool", perms::owner_read | perms::owner_write);
    std::filesystem::create_directory(other.path() / "dir");
    const auto executable = bin.addFile("tool", perms::owner_all);
    // The directory with the unsuitable entries comes first, so the lookup meets a "tool" without
    // execute permission and must go on to the one in bin. "dir" has no second candidate and
    // yields nothing.
    const std::string path = other.path().string() + ":" + bin.path().string();

    EXPECT_EQ(findExecutable("tool", path), executable.string());
    EXPECT_EQ(findExecutable("dir", path), std::nullopt);
    EXPECT_EQ(findExecutable("absent", path), std::nullopt);
}

} // namespace
} // namespace platform
