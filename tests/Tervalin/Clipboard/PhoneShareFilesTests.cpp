// SPDX-License-Identifier: GPL-3.0-or-later
// The files an item is handed to the phone service in, and the hand-over.
#include "Tervalin/Clipboard/PhoneShareFiles.h"
#include "Tervalin/Clipboard/PhoneSharing.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/PhoneShare/sim/SimPhoneShare.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path)
{
    // lstat reports on a link itself, not on what it points to. The mask drops the file type, so a
    // plain private file compares as 0600.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PhoneShareFilesTest : public ::testing::Test {
protected:
    platform::testing::TemporaryHome home;
    fs::path runtime = home.root() / "runtime";
    fs::path folder = runtime / "share";
    platform::VirtualScheduler scheduler;

    // Makes only the parent. `folder` stays absent, so a test can leave its creation to the first
    // write or set it up in the state it wants to try.
    void SetUp() override { fs::create_directories(runtime); }
};

TEST_F(PhoneShareFilesTest, writesPrivateFilesInAPrivateFolder)
{
    ::umask(0);
    // With the mask at 0 nothing is stripped from a requested mode, so the 0600 and 0700 below
    // must come from the code under test.
    PhoneShareFiles files(scheduler, folder);
    const auto first = files.write("secret", "txt");
    const auto second = files.write("secret", "txt");
    ::umask(022);
    // The mask belongs to the whole process, so it is back at 022 before the first assertion that
    // can leave the test.
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->parent_path(), folder);
    EXPECT_TRUE(first->filename().string().starts_with("clip-"));
    EXPECT_EQ(first->extension(), ".txt");
    EXPECT_EQ(contents(*first), "secret");
    EXPECT_EQ(modeOf(*first), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST_F(PhoneShareFilesTest, deletesEachFileTenMinutesAfterItWasHandedOver)
{
    PhoneShareFiles files(scheduler, folder);
    const auto early = files.write("a", "txt");
    // `early` was written at 0 s and is due at 600 s; `late` is written at 300 s and is due at 900
    // s. The steps below look at 599, 601 and 901 s, so each file has its own deadline and a later
    // write does not extend an earlier one.
    scheduler.advance(platform::seconds(300));
    const auto late = files.write("b", "png");
    scheduler.advance(platform::seconds(299));
    EXPECT_TRUE(fs::exists(*early));
    scheduler.advance(platform::seconds(2));
    EXPECT_FALSE(fs::exists(*early));
    EXPECT_TRUE(fs::exists(*late));
    scheduler.advance(platform::seconds(300));
    EXPECT_FALSE(fs::exists(*late));
}

TEST_F(PhoneShareFilesTest, sweepsWhatAnEarlierRunLeft)
{
    fs::create_directory(folder);
    // A new folder's mode depends on the process mask, and a folder that others may enter is
    // refused, so the mode is set outright.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(folder / "clip-OLD.txt") << "old secret";
    std::ofstream(folder / "notes.txt") << "not ours";
    PhoneShareFiles files(scheduler, folder);
    files.sweepLeftovers();
    EXPECT_FALSE(fs::exists(folder / "clip-OLD.txt"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    ASSERT_TRUE(files.write("new", "txt"));
}

TEST_F(PhoneShareFilesTest, refusesAFolderOthersMayEnter)
{
    fs::create_directory(folder);
    // Mode 0701: others can pass through the folder but not list it. That one bit is enough for a
    // refusal, which is an empty result and leaves no file behind.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    PhoneShareFiles files(scheduler, folder);
    EXPECT_FALSE(files.write("secret", "txt"));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PhoneShareFilesTest, refusesAFolderThatIsALink)
{
    fs::create_directory(home.root() / "elsewhere");
    // The name matches what the sweep deletes, so the file survives only if the sweep stays out of
    // the link's target.
    std::ofstream(home.root() / "elsewhere" / "clip-THEIRS.txt") << "someone's file";
    fs::create_directory_symlink(home.root() / "elsewhere", folder);
    PhoneShareFiles files(scheduler, folder);
    files.sweepLeftovers();
    EXPECT_FALSE(files.write("secret", "txt"));
    EXPECT_TRUE(fs::exists(home.root() / "elsewhere" / "clip-THEIRS.txt")) << "the sweep follows no link";
}

TEST_F(PhoneShareFilesTest, sendsAnImageAsAFileAndATextAsText)
{
    PhoneShareFiles files(scheduler, folder);
    platform::SimPhoneShare share(scheduler);
    share.phones = {{"phone1", "Pixel"}};
    PhoneSharing sharing(share, files);
    auto png = std::make_shared<const std::string>("png bytes");
    // The same string serves as the image's own bytes and as its PNG form, the last member. It is
    // no real PNG, so the bytes must reach the file undecoded.
    ASSERT_TRUE(sharing.sendImage("phone1", ClipboardItem{"i", ClipboardImage{png, "image/png", 1, 1}, false, {}, png}));
    ASSERT_TRUE(sharing.sendText("phone1", "hello"));
    ASSERT_EQ(share.sent.size(), 2u);
    EXPECT_EQ(share.sent[0].file.extension(), ".png");
    EXPECT_EQ(contents(share.sent[0].file), "png bytes");
    EXPECT_EQ(share.sent[1].text, "hello");
    // A text goes out both as text and as a file with the same content.
    EXPECT_EQ(contents(share.sent[1].file), "hello");
    // An image without a PNG form sends nothing.
    EXPECT_FALSE(sharing.sendImage(
        "phone1", ClipboardItem{"t", ClipboardImage{png, "image/tiff", 1, 1}, false, {}, nullptr}));
    EXPECT_EQ(share.sent.size(), 2u);
}

} // namespace
} // namespace tervalin::app
