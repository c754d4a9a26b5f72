// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/SharedFileLocation.h"

#include "tests/VantrelCore/Store/StoreTestFiles.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFiles;

// The programs' rule in small: the earlier folder while it is there, else
// the new one. The application may take the earlier folder away between a
// program's look and its read or write.
class SharedFileLocationTest : public ::testing::Test {
protected:
    StoreTestFiles files;
    fs::path earlier = files.root() / "earlier";
    fs::path current = files.root() / "current";
    SharedFileLocation location{[this] { return (fs::is_directory(earlier) ? earlier : current) / "shared.json"; }};
};

TEST_F(SharedFileLocationTest, AReadThatFindsTheFolderGoneReadsWhereTheFileIsNow)
{
    StoreTestFiles::write(current / "shared.json", "moved");
    fs::create_directories(earlier);
    // Looked at while the earlier folder was there; gone by the read.
    SharedFileLocation looked{[this, first = true]() mutable {
        const fs::path answer = (first ? earlier : current) / "shared.json";
        first = false;
        return answer;
    }};
    fs::remove_all(earlier);

    EXPECT_EQ(looked.read(*files.files), "moved");
}

TEST_F(SharedFileLocationTest, AWriteThatFindsTheFolderGoneWritesAtTheNewPlaceAndNeverMakesTheOldOne)
{
    fs::create_directories(earlier);
    location.write(*files.files, [&](const fs::path& target) {
        // The application moves the earlier folder away just now.
        fs::remove_all(earlier);
        files.files->writeFileAtomically(target, "written");
    });

    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_EQ(StoreTestFiles::read(current / "shared.json"), "written");
}

TEST_F(SharedFileLocationTest, AMissingFolderIsMadeWhereTheRulePoints)
{
    location.write(*files.files, [&](const fs::path& target) { files.files->writeFileAtomically(target, "new"); });
    EXPECT_EQ(StoreTestFiles::read(current / "shared.json"), "new");
    EXPECT_THROW(SharedFileLocation(current / "absent.json").read(*files.files), platform::FileError);
}

} // namespace
} // namespace vantrel::core
