// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/HeldRecordingFile.h"

#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace platform {
namespace {

// The recording's file is locked from the moment it is made, also while the
// file sink empties and fills it through a descriptor of its own, and free
// once the recording lets it go; the file itself stays.
TEST(HeldRecordingFile, TheFileIsLockedWhileHeldThroughItsWriterEmptyingItAndStaysWhenLetGo)
{
    testing::TemporaryHome home;
    const auto file = home.root() / "pelvarin-rec-1.mp4";
    std::optional<HeldRecordingFile> held(std::in_place, file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "fragments";
    EXPECT_FALSE(ExclusiveFileLock::tryToTake(file));

    held.reset();
    EXPECT_TRUE(ExclusiveFileLock::tryToTake(file));
    std::ifstream kept(file);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "fragments");
}

} // namespace
} // namespace platform
