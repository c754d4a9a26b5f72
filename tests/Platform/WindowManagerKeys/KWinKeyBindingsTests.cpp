// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerKeysTestSupport.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/WindowManagerKeys/linux/KWinKeyBindings.h"
#include "Platform/WindowManagerKeys/linux/KdeConfigLock.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <QLockFile>
#include <QString>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// Tests how KWin's entry for the Super key is edited in kwinrc, and the lock file that guards the
// edit. A table first checks the change of one entry as plain text; later tests make whole changes
// with setValue on files in a temporary home. A change takes the lock, calls the pause callback
// while someone else holds it, and gives up after a set number of pauses. The remaining tables
// check when a lock left behind may be taken over and that the lock's contents agree with Qt's
// QLockFile.
struct EntryCase {
    std::string name;
    std::string text;
    std::optional<std::string> value;
    std::string expected;
};

class KWinEntryTable : public ::testing::TestWithParam<EntryCase> {};

// The one entry changes; every other line stays as it was.
TEST_P(KWinEntryTable, ChangesTheEntryAndNothingElse)
{
    const EntryCase& row = GetParam();
    // A value replaces or adds the entry, an empty one included; nullopt takes the line out.
    EXPECT_EQ(KWinKeyBindings::withEntry(row.text, "ModifierOnlyShortcuts", "Meta", row.value), row.expected);
    // Reads the expected text rather than the result above, so reading is checked apart from
    // writing. An entry with an empty value must come back as an empty string and a missing one as
    // nullopt.
    EXPECT_EQ(KWinKeyBindings::entry(row.expected, "ModifierOnlyShortcuts", "Meta"), row.value);
}

const std::string launcher = "org.kde.plasmashell,/PlasmaShell,org.kde.PlasmaShell,activateLauncherMenu";

// A new entry goes to the end of its group, ahead of the next group's heading. If the group is
// missing it is added at the end of the file after a blank line, which an empty file does without.
INSTANTIATE_TEST_SUITE_P(
    Files, KWinEntryTable,
    ::testing::Values(
        EntryCase{"SetAsideInTheGroup", "[Desktops]\nNumber=2\n\n[ModifierOnlyShortcuts]\nMeta=" + launcher + "\nShift=x\n",
                  "", "[Desktops]\nNumber=2\n\n[ModifierOnlyShortcuts]\nMeta=\nShift=x\n"},
        EntryCase{"PutBackWhereItWas", "[ModifierOnlyShortcuts]\nMeta=\n[Windows]\nA=1\n", launcher,
                  "[ModifierOnlyShortcuts]\nMeta=" + launcher + "\n[Windows]\nA=1\n"},
        EntryCase{"AddedToAFileWithoutTheGroup", "[Windows]\nA=1\n", "", "[Windows]\nA=1\n\n[ModifierOnlyShortcuts]\nMeta=\n"},
        EntryCase{"AddedToTheGroupBeforeTheNextOne", "[ModifierOnlyShortcuts]\nShift=x\n[Windows]\nA=1\n", "",
                  "[ModifierOnlyShortcuts]\nShift=x\nMeta=\n[Windows]\nA=1\n"},
        EntryCase{"TakenOutForTheDefault", "[ModifierOnlyShortcuts]\nMeta=\nShift=x\n", std::nullopt,
                  "[ModifierOnlyShortcuts]\nShift=x\n"},
        EntryCase{"AMetaOfAnotherGroupStays", "[Other]\nMeta=keep\n", "", "[Other]\nMeta=keep\n\n[ModifierOnlyShortcuts]\nMeta=\n"},
        EntryCase{"AnEmptyFile", "", "", "[ModifierOnlyShortcuts]\nMeta=\n"}),
    [](const auto& row) { return row.param.name; });

// KWin opens the launcher on Meta by default: without an entry of the
// user's, the setting is found with no value, set aside to nothing and put
// back by taking the entry out again.
TEST(KWinKeyBindings, TheSuperKeyAloneIsFoundSetAsideAndPutBackByteForByte)
{
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    std::filesystem::create_directories(files->configDirectory());
    const std::filesystem::path kwinrc = files->configDirectory() / "kwinrc";
    // The group is there but has no Meta entry. Setting aside adds a line at its end, and taking
    // that line out must give back these very bytes, the blank line between the groups included.
    const std::string original = "[Compositing]\nBackend=XRender\n\n[ModifierOnlyShortcuts]\nShift=\n";
    std::ofstream(kwinrc) << original;
    // The bus address leads to no socket, so KWin cannot be told of the change; writing the file
    // must succeed all the same.
    KWinKeyBindings kwin({files, "unix:path=/nonexistent"});

    KeyChordSet superAlone;
    superAlone.add(55, 0);
    EXPECT_TRUE(kwin.settingsBinding(testing::switcherAndSnapKeys()).value().empty())
        << "KWin's own chords are its global shortcuts' business";
    const auto found = kwin.settingsBinding(superAlone);
    ASSERT_TRUE(found.ok()) << found.error().message;
    // A place names the file, then after the hash the group and the key.
    const std::string place = "kwinrc:" + kwinrc.string() + "#ModifierOnlyShortcuts/Meta";
    // The setting is reported although the file has no Meta entry, because the default binds it;
    // an empty value is what would set it aside.
    ASSERT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{{place, std::nullopt, "", superAlone}}));

    ASSERT_TRUE(kwin.setValue(place, "").ok()) << "KWin need not be on the bus";
    EXPECT_EQ(kwin.value(place).value(), "");
    EXPECT_TRUE(kwin.settingsBinding(superAlone).value().empty()) << "Meta opens nothing now";
    // Writing an empty value here would leave Meta switched off; passing none removes the line so
    // that the default holds again.
    ASSERT_TRUE(kwin.setValue(place, std::nullopt).ok());
    EXPECT_EQ(testing::fileText(kwinrc), original);
}

// kwinrc among the user's dotfiles, linked in place, and KDE's own programs
// writing it now and then under their lock of it.
class KWinConfigFileTest : public ::testing::Test {
protected:
    KWinConfigFileTest()
    {
        std::filesystem::create_directories(dotfile.parent_path());
        std::ofstream(dotfile) << "[ModifierOnlyShortcuts]\nShift=\n";
        // Owner read and write plus group read, a set that a newly made file does not usually get,
        // so an edit that replaces the file without carrying its permissions over would show.
        std::filesystem::permissions(dotfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                                  | std::filesystem::perms::group_read);
        std::filesystem::create_directories(files->configDirectory());
        std::filesystem::create_symlink(dotfile, kwinrc);
    }

    // The callback takes the place of real waiting. Tests use it to count the pauses and to act at
    // a known moment while a change is held up.
    KWinKeyBindings kwin(std::function<void(Duration)> pause)
    {
        KWinKeyBindings::Options options{files, "unix:path=/nonexistent"};
        options.pause = std::move(pause);
        // Allows five pauses before a change gives up, the number that the refused rows of the
        // table further down count.
        options.lockTiming = {std::chrono::milliseconds(100), 5};
        return KWinKeyBindings(options);
    }
    std::string place() const { return "kwinrc:" + kwinrc.string() + "#ModifierOnlyShortcuts/Meta"; }

    // The order of these members matters: they are initialised from top to bottom, and the paths
    // are built from home and files.
    testing::TemporaryHome home;
    std::shared_ptr<LinuxFileManager> files = std::make_shared<LinuxFileManager>();
    std::filesystem::path dotfile = home.root() / "dotfiles" / "kwinrc";
    std::filesystem::path kwinrc = files->configDirectory() / "kwinrc";
    // Beside the file the link names, where KDE's library puts it.
    std::filesystem::path lock = home.root() / "dotfiles" / "kwinrc.lock";
};

TEST_F(KWinConfigFileTest, ALinkStaysALinkToTheEditedFileWithItsPermissions)
{
    ASSERT_TRUE(kwin([](Duration) {}).setValue(place(), "").ok());
    // Renaming a new file over the link would leave a plain file here and the user's dotfile
    // without the change.
    EXPECT_TRUE(std::filesystem::is_symlink(kwinrc));
    EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\nMeta=\n");
    EXPECT_EQ(std::filesystem::status(dotfile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
    EXPECT_FALSE(std::filesystem::exists(lock)) << "the lock is let go";
}

// A KDE program, another process, takes the lock with KDE's own library
// (Qt's QLockFile) and writes the file meanwhile: the change waits for it
// and is made once it lets go, on what it wrote.
TEST_F(KWinConfigFileTest, TheChangeWaitsWhileAKdeProgramHoldsTheLock)
{
    // One pipe for each direction: on the first the child reports that it has the lock, on the
    // second it is told to let go.
    int taken[2];
    int go[2];
    ASSERT_EQ(::pipe(taken), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t kdeProgram = ::fork();
    ASSERT_GE(kdeProgram, 0);
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it copied from the test process. Its exit code tells a lock that could not be taken,
    // 2, from a broken pipe exchange, 3.
    if (kdeProgram == 0) {
        QLockFile kdeLock(QString::fromStdString(lock.string()));
        if (!kdeLock.lock())
            ::_exit(2);
        char signal = 'x';
        if (::write(taken[1], &signal, 1) != 1 || ::read(go[0], &signal, 1) != 1)
            ::_exit(3);
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the lock is released.
        std::ofstream(dotfile, std::ios::app) << "[Windows]\nA=1\n";
        kdeLock.unlock();
        ::_exit(0);
    }
    char signal = 0;
    // Blocks until the child has the lock; without this the change below could come first and find
    // nothing to wait for.
    ASSERT_EQ(::read(taken[0], &signal, 1), 1);
    int pauses = 0;
    int kdeStatus = -1;
    auto settings = kwin([&](Duration) {
        // The first pause changes nothing, so the next attempt must fail as well. The second tells
        // the child to go on and waits for its exit, by which time the file is written and the
        // lock released, and the third attempt succeeds. That makes the count of 2 exact.
        if (++pauses == 2) {
            const char letGo = 'x';
            ASSERT_EQ(::write(go[1], &letGo, 1), 1);
            ::waitpid(kdeProgram, &kdeStatus, 0);
        }
    });

    ASSERT_TRUE(settings.setValue(place(), "").ok());
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(WIFEXITED(kdeStatus) && WEXITSTATUS(kdeStatus) == 0) << kdeStatus;
    // Both changes are there, with Meta inside its own group and ahead of the child's lines. Had
    // the file been read before the lock was obtained, the child's group would have been
    // overwritten.
    EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\nMeta=\n[Windows]\nA=1\n");
    EXPECT_FALSE(std::filesystem::exists(lock));
    for (const int end : {taken[0], taken[1], go[0], go[1]})
        ::close(end);
}

// KDE's library finds our lock held by us, and leaves it alone even when it
// judges it old: it names this process, and we hold it as its own are held.
TEST_F(KWinConfigFileTest, KdesLibraryWaitsForOurLockAndTakesItOnceWeLetGo)
{
    QLockFile kdeLock(QString::fromStdString(lock.string()));
    {
        // Held until the end of this block, where its destructor releases it; the checks after the
        // block rely on that.
        const KdeConfigLock ours(dotfile, [](Duration) {});
        EXPECT_FALSE(kdeLock.tryLock(0));
        // Tells a lock held by someone else apart from a file that could not be created or read.
        EXPECT_EQ(kdeLock.error(), QLockFile::LockFailedError);
        qint64 pid = 0;
        QString host;
        QString program;
        // Qt parses the file itself here, so the checks that follow cover the layout of the lines
        // as well as their values.
        ASSERT_TRUE(kdeLock.getLockInfo(&pid, &host, &program));
        EXPECT_EQ(pid, ::getpid());
        EXPECT_EQ(program.toStdString(), std::filesystem::read_symlink("/proc/self/exe").filename().string());
        // The array is zeroed and gethostname is told of one byte less, so the name stays
        // terminated even if it is cut short.
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        EXPECT_EQ(host.toStdString(), name);

        // Five minutes is well past the 30 seconds after which QLockFile by default takes a lock
        // for stale, so age alone does not protect the lock here.
        const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
        std::filesystem::last_write_time(lock, longAgo);
        EXPECT_FALSE(kdeLock.tryLock(0)) << "taken over while we hold it";
        EXPECT_TRUE(std::filesystem::exists(lock));
    }
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_TRUE(kdeLock.tryLock(0));
}

// A lock as KDE's programs leave it: the holder it names, its age, and
// whether someone still holds it with flock.
struct LeftLock {
    std::string name;
    // A function, so that the text is made when the row is run and not when the table is built: it
    // names the running process, and some rows start and end a child for its id.
    std::function<std::string()> content;
    // Subtracted from the present to set the lock file's modification time.
    std::chrono::seconds age{0};
    bool held = false;
    bool takenOver = false;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class KWinLeftLockTable : public KWinConfigFileTest, public ::testing::WithParamInterface<LeftLock> {};

// The lines of this process's lock with one line (0: pid … 4: boot id)
// given another value.
std::string thisProcessWith(std::size_t line, const std::string& value)
{
    std::vector<std::string> lines;
    std::istringstream content(KdeConfigLock::contentOfThisProcess());
    for (std::string each; std::getline(content, each);)
        lines.push_back(each);
    lines.at(line) = value;
    std::string text;
    for (const std::string& each : lines)
        text += each + "\n";
    return text;
}

std::string endedProcessId()
{
    // Waiting for the child also reaps it, so its id does not linger as a zombie that would still
    // look like a process.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    return std::to_string(ended);
}

TEST_P(KWinLeftLockTable, ALockIsWaitedForWhileItsHolderMayStillRunAndTakenOverOnceItIsGone)
{
    const LeftLock& row = GetParam();
    const std::string content = row.content();
    std::ofstream(lock) << content;
    std::filesystem::last_write_time(lock, std::filesystem::file_time_type::clock::now() - row.age);
    std::optional<UniqueFd> holder;
    // A flock belongs to the open file description, so this one conflicts with an attempt made
    // through another descriptor even in the same process. The holder lives until the test ends
    // and so outlasts the change.
    if (row.held) {
        holder.emplace(::open(lock.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(holder->get(), LOCK_EX | LOCK_NB), 0);
    }
    int pauses = 0;
    const auto outcome = kwin([&](Duration) { ++pauses; }).setValue(place(), "");
    if (row.takenOver) {
        ASSERT_TRUE(outcome.ok()) << outcome.error().message;
        // A holder that is known to be gone costs no waiting: the lock is taken over on the first
        // attempt.
        EXPECT_EQ(pauses, 0);
        EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\nMeta=\n");
        EXPECT_FALSE(std::filesystem::exists(lock));
        // QLockFile guards the removal of a stale lock with a second lock of this name; it must
        // not be left behind either.
        EXPECT_FALSE(std::filesystem::exists(lock.string() + ".rmlock"));
    } else {
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().kind, SystemSettingError::Kind::refused);
        // Every permitted pause is used before the change is refused, and neither the settings nor
        // the other holder's lock may have been touched.
        EXPECT_EQ(pauses, 5);
        EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\n");
        EXPECT_EQ(testing::fileText(lock), content) << "not ours to remove";
    }
}

// A recent lock is taken over if its process has ended, runs another program or belongs to another
// boot. It is waited for if the process cannot be checked, as on another machine, or if the file
// is still empty. After 60 seconds a lock that names a running process is taken over, unless
// someone still holds it with flock.
INSTANTIATE_TEST_SUITE_P(
    Holders, KWinLeftLockTable,
    ::testing::Values(
        LeftLock{"AHolderThatRuns", [] { return KdeConfigLock::contentOfThisProcess(); }},
        LeftLock{"AHolderThatEnded", [] { return thisProcessWith(0, endedProcessId()); }, {}, false, true},
        LeftLock{"AHolderOfAnEarlierBoot", [] { return thisProcessWith(4, "00000000-0000-0000-0000-000000000000"); },
                 {}, false, true},
        LeftLock{"AnotherProgramUnderTheHoldersId", [] { return thisProcessWith(1, "kwriteconfig6"); }, {}, false,
                 true},
        LeftLock{"AnEndedHolderOnAnotherMachine",
                 [] {
                     // Five lines written by hand: process id, program, host, machine id and boot
                     // id. The id has ended on this machine, which says nothing about the other
                     // one, so the lock must be respected.
                     return endedProcessId() + "\nkwin_x11\nelsewhere\n0123456789abcdef0123456789abcdef\n"
                          + "00000000-0000-0000-0000-000000000000\n";
                 }},
        LeftLock{"AHolderOfQtBefore510",
                 [] {
                     // Keeps the first three lines, process id, program and host. Each turn moves
                     // end just past the next newline: in a text starting 10, ab, host on lines of
                     // their own it becomes 3, 6 and 11, and the first 11 characters are kept.
                     const std::string text = thisProcessWith(0, endedProcessId());
                     std::size_t end = 0;
                     for (int line = 0; line < 3; ++line)
                         end = text.find('\n', end) + 1;
                     return text.substr(0, end);
                 },
                 {}, false, true},
        LeftLock{"AFileItsTakerIsStillWriting", [] { return std::string(); }},
        LeftLock{"AnOldFileNobodyHolds", [] { return KdeConfigLock::contentOfThisProcess(); },
                 std::chrono::seconds(60), false, true},
        LeftLock{"AnOldFileStillHeld", [] { return KdeConfigLock::contentOfThisProcess(); },
                 std::chrono::seconds(60), true, false}),
    [](const auto& row) { return row.param.name; });

// Which machine-id files a system has, each with its content; a file named
// with a closing slash is a folder.
struct MachineIdFiles {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    // Empty when no id is to be found.
    std::string expected;
};

class KdeLockMachineIdTable : public ::testing::TestWithParam<MachineIdFiles> {};

// A lock file names the machine as Qt names it, whatever systemd's id says:
// otherwise KDE's programs take our lock for one of another machine, and we
// theirs, and a lock left by an ended holder waits out its age.
TEST_P(KdeLockMachineIdTable, IsReadAsQtReadsIt)
{
    const testing::TemporaryHome system;
    for (const auto& [file, content] : GetParam().files) {
        const std::filesystem::path path = system.root() / file;
        // A name with a closing slash becomes a folder itself, so something exists at the path
        // that cannot be read as a file; for other names just the parents are made and the file is
        // written next.
        std::filesystem::create_directories(file.ends_with('/') ? path : path.parent_path());
        if (!file.ends_with('/'))
            std::ofstream(path) << content;
    }
    EXPECT_EQ(KdeConfigLock::machineIdUnder(system.root()), GetParam().expected);
}

// Three different ids, so that the result shows which file it was read from.
const std::string dbusId = "0123456789abcdef0123456789abcdef";
const std::string systemdId = "fedcba9876543210fedcba9876543210";
const std::string localId = "00112233445566778899aabbccddeeff";

// The local D-Bus file is consulted when the first one is missing, but not when the first exists
// and cannot be read: that ends the search with no id. Up to 32 bytes are taken unchecked, so a
// full id loses its newline while the six bytes of the short one keep theirs.
INSTANTIATE_TEST_SUITE_P(
    Systems, KdeLockMachineIdTable,
    ::testing::Values(
        MachineIdFiles{"DbusBeforeSystemd", {{"etc/machine-id", systemdId + "\n"}, {"var/lib/dbus/machine-id", dbusId + "\n"}},
                       dbusId},
        MachineIdFiles{"TheLocalDbusFileWhenTheOtherIsMissing",
                       {{"etc/machine-id", systemdId + "\n"}, {"usr/local/var/lib/dbus/machine-id", localId + "\n"}},
                       localId},
        MachineIdFiles{"NothingFromAnUnreadableDbusFile",
                       {{"var/lib/dbus/machine-id/", ""}, {"usr/local/var/lib/dbus/machine-id", localId + "\n"}}, ""},
        MachineIdFiles{"NothingFromSystemdAlone", {{"etc/machine-id", systemdId + "\n"}}, ""},
        MachineIdFiles{"TheFirst32BytesAsTheyAre", {{"var/lib/dbus/machine-id", "short\n"}}, "short\n"}),
    [](const auto& row) { return row.param.name; });

// On this machine: what Qt's own lock files name.
TEST(KdeConfigLockTest, NamesTheMachineAsQtDoes)
{
    std::istringstream content(KdeConfigLock::contentOfThisProcess());
    std::string line;
    // Four reads leave the fourth line in the variable, the machine id after process id, program
    // and host.
    for (int skipped = 0; skipped < 4; ++skipped)
        std::getline(content, line);
    EXPECT_EQ(line, QSysInfo::machineUniqueId().toStdString());
}

} // namespace
} // namespace platform
