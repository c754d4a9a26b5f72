// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/EarlierVersionFiles.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using vantrel::core::AppGroupConfig;

// The real file manager on a disk that refuses to take anything below one
// folder, as a read-only file system there would.
class ReadOnlyBelow final : public platform::LinuxFileManager {
public:
    fs::path readOnly;

    void copyItem(const fs::path& from, const fs::path& to) override
    {
        const fs::path relative = to.lexically_relative(readOnly);
        if (!readOnly.empty() && !relative.empty() && *relative.begin() != "..")
            throw platform::FileError::fromErrno(EROFS, "copy", from, to);
        LinuxFileManager::copyItem(from, to);
    }
};

// A home as an earlier version left it: the shared configuration folder in
// its group container, the preferences in ~/.config/tervalin/defaults, the
// clipboard history in ~/.local/share/Tervalin and the screenshot history
// in ~/.local/share/Pelvarin/History.
class EarlierVersionFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write(container / "Application Support/Tervalin/config.json", "config");
        write(container / "Application Support/Tervalin/config.json.last-good", "last good");
        write(container / "Application Support/Tervalin/runtime-pause.json", "true");
        write(container / "Application Support/Tervalin/pointer-originals.json", "{}");
        write(container / "Application Support/Tervalin/finder-cut-set.json", "[]");
        write(container / ".migrated-from-legacy-group", "");
        write(home() / ".config/tervalin/defaults/com.caldremon.tervalin.json",
              R"({"tervalin.hideDesktopIcons":{"type":"boolean","value":true}})");
        write(home() / ".local/share/Tervalin/clipboard-history.enc", "sealed");
        write(home() / ".local/share/Pelvarin/History/index.json", "[]");
        write(home() / ".local/share/Pelvarin/History/shot.png", "png");
    }

    fs::path home() const { return temporaryHome.home(); }

    // Whether a line of the capture holds `text`; all of them otherwise.
    static ::testing::AssertionResult logged(const platform::ScopedLogCapture& log, const std::string& text)
    {
        std::string lines;
        for (const platform::LogRecord& record : log.records()) {
            if (record.message.find(text) != std::string::npos)
                return ::testing::AssertionSuccess();
            lines += record.message + "\n";
        }
        return ::testing::AssertionFailure() << "not logged: " << text << "\n" << lines;
    }

    static void write(const fs::path& file, const std::string& content)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Every file beneath the home, relative to it.
    std::vector<std::string> files() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(home())) {
            if (!entry.is_directory())
                found.push_back(entry.path().lexically_relative(home()).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    platform::testing::TemporaryHome temporaryHome;
    std::shared_ptr<ReadOnlyBelow> fileManager = std::make_shared<ReadOnlyBelow>();
    fs::path container = home() / ".local/share" / AppGroupConfig::identifier;
    fs::path lockFile = temporaryHome.root() / "earlier-version-move.lock";
};

TEST_F(EarlierVersionFilesTest, AFirstStartMovesEverythingIntoTheNewFoldersOnce)
{
    platform::ScopedLogCapture log;
    const EarlierVersionFiles moved = moveEarlierVersionFiles(*fileManager, lockFile);

    EXPECT_EQ(files(), (std::vector<std::string>{
                           ".config/tervalin/config.json",
                           ".config/tervalin/config.json.last-good",
                           ".config/tervalin/preferences.json",
                           ".local/share/tervalin/clipboard-history.enc",
                           ".local/share/tervalin/screenshot-history/index.json",
                           ".local/share/tervalin/screenshot-history/shot.png",
                           ".local/state/tervalin/finder-cut-set.json",
                           ".local/state/tervalin/pointer-originals.json",
                           ".local/state/tervalin/runtime-pause.json",
                       }));
    EXPECT_EQ(read(home() / ".config/tervalin/config.json"), "config");
    EXPECT_EQ(read(home() / ".local/share/tervalin/screenshot-history/shot.png"), "png");
    EXPECT_TRUE(moved.configurationMoved);
    EXPECT_EQ(moved.places.preferencesFolder, home() / ".config/tervalin");
    EXPECT_EQ(moved.places.preferencesDomain, "preferences");
    EXPECT_EQ(moved.places.clipboardHistoryFolder, home() / ".local/share/tervalin");
    EXPECT_EQ(moved.places.screenshotHistoryFolder, home() / ".local/share/tervalin/screenshot-history");
    EXPECT_EQ(platform::Defaults(moved.places.preferencesFolder, moved.places.preferencesDomain, fileManager)
                  .boolValue("tervalin.hideDesktopIcons"),
              true);
    EXPECT_EQ(AppGroupConfig::configURL(*fileManager), home() / ".config/tervalin/config.json");
    EXPECT_TRUE(logged(log, "Moved the shared configuration of an earlier version from"));

    const auto before = files();
    EXPECT_FALSE(moveEarlierVersionFiles(*fileManager, lockFile).configurationMoved);
    EXPECT_EQ(files(), before);
}

// A read-only state folder stops the shared folder's move halfway, after
// config.json was placed: it is taken back, and every program goes on with
// the earlier folder until a later start moves it.
TEST_F(EarlierVersionFilesTest, AMoveThatFailsMidwayKeepsTheEarlierFolderInUse)
{
    fileManager->readOnly = home() / ".local/state";
    platform::ScopedLogCapture log;
    const EarlierVersionFiles moved = moveEarlierVersionFiles(*fileManager, lockFile);

    const fs::path earlier = container / "Application Support/Tervalin";
    EXPECT_FALSE(moved.configurationMoved);
    EXPECT_EQ(read(earlier / "config.json"), "config");
    EXPECT_EQ(read(earlier / "runtime-pause.json"), "true");
    EXPECT_TRUE(fs::exists(container / ".migrated-from-legacy-group"));
    EXPECT_FALSE(fs::exists(home() / ".config/tervalin/config.json"));
    EXPECT_FALSE(fs::exists(home() / ".local/state/tervalin"));
    EXPECT_EQ(AppGroupConfig::configURL(*fileManager), earlier / "config.json");
    EXPECT_EQ(AppGroupConfig::makeRuntimePauseStore(fileManager).url(), earlier / "runtime-pause.json");
    EXPECT_TRUE(AppGroupConfig::makeRuntimePauseStore(fileManager).load());
    EXPECT_TRUE(logged(log, "Could not move the shared configuration of an earlier version"));
    // The other folders move on their own.
    EXPECT_TRUE(fs::exists(home() / ".config/tervalin/preferences.json"));

    fileManager->readOnly.clear();
    EXPECT_TRUE(moveEarlierVersionFiles(*fileManager, lockFile).configurationMoved);
    EXPECT_FALSE(fs::exists(container));
    EXPECT_EQ(read(home() / ".local/state/tervalin/runtime-pause.json"), "true");
}

TEST_F(EarlierVersionFilesTest, HistoriesThatCannotMoveStayInUseWhereTheyAre)
{
    fileManager->readOnly = home() / ".local/share/tervalin";
    const EarlierVersionFiles moved = moveEarlierVersionFiles(*fileManager, lockFile);

    EXPECT_EQ(moved.places.clipboardHistoryFolder, home() / ".local/share/Tervalin");
    EXPECT_EQ(moved.places.screenshotHistoryFolder, home() / ".local/share/Pelvarin/History");
    EXPECT_EQ(read(home() / ".local/share/Tervalin/clipboard-history.enc"), "sealed");
    EXPECT_EQ(read(home() / ".local/share/Pelvarin/History/shot.png"), "png");
}

TEST_F(EarlierVersionFilesTest, PreferencesThatCannotMoveStayInUseWhereTheyAre)
{
    fileManager->readOnly = home() / ".config/tervalin";
    const EarlierVersionFiles moved = moveEarlierVersionFiles(*fileManager, lockFile);

    EXPECT_EQ(moved.places.preferencesFolder, home() / ".config/tervalin/defaults");
    EXPECT_EQ(moved.places.preferencesDomain, "com.caldremon.tervalin");
    EXPECT_EQ(platform::Defaults(moved.places.preferencesFolder, moved.places.preferencesDomain, fileManager)
                  .boolValue("tervalin.hideDesktopIcons"),
              true);
}

// The legacy group's folder fills in what the current group's lacked, and
// its copy of an item that both had is kept beside the one in use.
TEST_F(EarlierVersionFilesTest, TheLegacyGroupsFolderComesSecond)
{
    const fs::path legacy = home() / ".local/share" / AppGroupConfig::legacyIdentifier / "Application Support/Tervalin";
    write(legacy / "config.json", "legacy config");
    write(legacy / "config.corrupt.1.json", "legacy corrupt");
    platform::ScopedLogCapture log;

    EXPECT_TRUE(moveEarlierVersionFiles(*fileManager, lockFile).configurationMoved);

    EXPECT_EQ(read(home() / ".config/tervalin/config.json"), "config");
    EXPECT_EQ(read(home() / ".config/tervalin/config.corrupt.1.json"), "legacy corrupt");
    std::vector<std::string> earlierCopies;
    for (const std::string& file : files()) {
        if (file.starts_with(".config/tervalin/config.json.earlier-"))
            earlierCopies.push_back(read(home() / file));
    }
    EXPECT_EQ(earlierCopies, std::vector<std::string>{"legacy config"});
    EXPECT_TRUE(logged(log, "was in both places: the one in the new place stays in use"));
    EXPECT_FALSE(logged(log, "newer"));
    EXPECT_FALSE(fs::exists(home() / ".local/share" / AppGroupConfig::legacyIdentifier));
}

// Two copies started at once: the second waits for the first's move
// instead of moving the same folders under its hands.
TEST_F(EarlierVersionFilesTest, ASecondCopyWaitsUntilTheFirstHasMoved)
{
    platform::ScopedLogCapture log;
    std::optional<platform::ExclusiveFileLock> firstCopy(std::in_place, lockFile);
    std::future<EarlierVersionFiles> secondCopy =
        std::async(std::launch::async, [this] { return moveEarlierVersionFiles(*fileManager, lockFile); });
    while (!logged(log, "Another program of Tervalin is moving or writing the files of an earlier version"))
        std::this_thread::yield();

    EXPECT_EQ(read(container / "Application Support/Tervalin/config.json"), "config");
    EXPECT_FALSE(fs::exists(home() / ".config/tervalin/config.json"));

    firstCopy.reset();
    EXPECT_TRUE(secondCopy.get().configurationMoved);
    EXPECT_EQ(read(home() / ".config/tervalin/config.json"), "config");
    EXPECT_FALSE(fs::exists(container));
}

// The real file manager, which lets a test act at the moment between the
// move's copies and the earlier folder's going aside.
class PausingBeforeTheSetAside final : public platform::LinuxFileManager {
public:
    fs::path setAside;
    std::function<void()> atSetAside;

    void moveItem(const fs::path& from, const fs::path& to) override
    {
        if (from == setAside && atSetAside)
            std::exchange(atSetAside, nullptr)();
        LinuxFileManager::moveItem(from, to);
    }
};

// Whether a process waits for the lock on `lockFile`: the kernel lists each
// waiter in /proc/locks, "->" before it.
bool someoneWaitsOnLock(const fs::path& lockFile)
{
    struct stat status {};
    if (::stat(lockFile.c_str(), &status) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    }
    return false;
}

// An agent that the session started before the application writes the
// run-time pause just as the application has copied the earlier folder and
// is about to set it aside: the write waits for the move and lands in the
// new place, instead of in the folder on its way out.
TEST_F(EarlierVersionFilesTest, AnAgentsWriteDuringTheMoveLandsInTheNewPlace)
{
    temporaryHome.setVariable("XDG_RUNTIME_DIR", temporaryHome.root().string());
    const auto agentFiles = std::make_shared<platform::LinuxFileManager>();
    ASSERT_TRUE(AppGroupConfig::makeRuntimePauseStore(agentFiles).load()) << "the earlier folder's";
    PausingBeforeTheSetAside applicationFiles;
    applicationFiles.setAside = container;
    std::future<void> agentWrite;
    applicationFiles.atSetAside = [&] {
        agentWrite = std::async(std::launch::async,
                                [&] { AppGroupConfig::makeRuntimePauseStore(agentFiles).save(false); });
        // The move goes on once the write either waits for its lock or, did
        // it not wait, has landed where it would be lost.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (agentWrite.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
               && !someoneWaitsOnLock(AppGroupConfig::moveLockFile())
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };

    const EarlierVersionFiles moved = moveEarlierVersionFiles(applicationFiles, AppGroupConfig::moveLockFile());
    ASSERT_TRUE(agentWrite.valid()) << "the move never set the earlier folder aside";
    agentWrite.get();
    EXPECT_TRUE(moved.configurationMoved);
    EXPECT_FALSE(fs::exists(container));
    EXPECT_FALSE(AppGroupConfig::makeRuntimePauseStore(agentFiles).load()) << "the agent's write was lost";
    EXPECT_EQ(read(home() / ".local/state/tervalin/runtime-pause.json"), "false");
}

} // namespace
} // namespace tervalin::app
