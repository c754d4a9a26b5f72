// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A program is known by its file's name alone; the folder it lies in is
// whatever folder holds it, installed or in a build tree.
TEST(ProgramFolder, IsTheFolderOfOneOfThePrograms)
{
    EXPECT_EQ(ProgramFolder::holding("/usr/libexec/tervalin/Tervalin"), fs::path("/usr/libexec/tervalin"));
    EXPECT_EQ(ProgramFolder::holding("/usr/libexec/tervalin/TervalinInputAgent"), fs::path("/usr/libexec/tervalin"));
    EXPECT_EQ(ProgramFolder::holding("/home/u/src/build/run/libexec/tervalin/./TervalinFileActions"),
              fs::path("/home/u/src/build/run/libexec/tervalin"));
    for (const char* other : {"/usr/bin/tervalin", "/usr/libexec/tervalin/TervalinAppTests",
                              "/usr/libexec/tervalin/tervalininputagent", "libexec/tervalin/Tervalin",
                              "/usr/libexec/tervalin/Tervalin/"})
        EXPECT_FALSE(ProgramFolder::holding(other).has_value()) << other;
}

TEST(ProgramFolder, ListsEveryProgramAndFindsItsData)
{
    EXPECT_EQ(ProgramFolder::programFiles("/usr/libexec/tervalin"),
              (std::vector<fs::path>{"/usr/libexec/tervalin/Tervalin", "/usr/libexec/tervalin/TervalinInputAgent",
                                     "/usr/libexec/tervalin/TervalinWindowAgent",
                                     "/usr/libexec/tervalin/TervalinFileActions"}));
    EXPECT_EQ(ProgramFolder::dataFolder("/usr/libexec/tervalin"), fs::path("/usr/share/tervalin"));
    EXPECT_EQ(ProgramFolder::dataFolder("/b/build/run/libexec/tervalin"), fs::path("/b/build/run/share/tervalin"));
}

// A test program is none of ours.
TEST(ProgramFolder, ATestProgramRunsFromNone)
{
    EXPECT_FALSE(ProgramFolder::ofThisProcess().has_value());
}

} // namespace
} // namespace platform
