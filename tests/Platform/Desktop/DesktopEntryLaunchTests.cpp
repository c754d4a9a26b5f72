// SPDX-License-Identifier: GPL-3.0-or-later
// Starting desktop entries as the desktop does, through GIO, with
// argv-recorder (tests/Support/ArgvRecorder) as every started program: it
// records the arguments it was given and the signal state it began with.
// GIO reads the XDG folders once per process, so this program points them
// at its fixture before anything asks.

#include "Platform/Desktop/linux/DesktopEntryLaunch.h"
#include "tests/Support/TestMain/RegisteredWaits.h"
#include "Platform/Desktop/linux/FileManagerReveal.h"
#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "tests/Support/ArgvRecorder/ArgvRecords.h"
#include "tests/Support/FakeDesktopApplication.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/X11Session/X11Session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::ArgvRecord;
using tervalin::testing::ArgvRecords;
using tervalin::testing::eventually;

const std::string recorder = TERVALIN_ARGV_RECORDER_PATH;

struct Fixture {
    fs::path root;
    fs::path applications;
    fs::path records;
    fs::path folder;

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-launch-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        applications = root / "data" / "applications";
        records = root / "records";
        folder = root / "home" / "Two Words";
        fs::create_directories(applications);
        fs::create_directories(records);
        fs::create_directories(folder);
        fs::create_directories(root / "config");
        std::ofstream(applications / "org.example.Files.desktop")
            << "[Desktop Entry]\nType=Application\nName=Files\nMimeType=inode/directory;\nExec=" << recorder
            << " %U\n";
        std::ofstream(applications / "org.example.Browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Browser\nMimeType=x-scheme-handler/https;\nExec=" << recorder
            << " --browse %u\n";
        std::ofstream(root / "config" / "mimeapps.list")
            << "[Default Applications]\ninode/directory=org.example.Files.desktop\n"
               "x-scheme-handler/https=org.example.Browser.desktop\n";
        ::setenv("TERVALIN_ARGV_RECORDS", records.c_str(), 1);
        // The machine's shared MIME database stays in reach; its
        // applications lose to the fixture's defaults.
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root / "config-dirs").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::setenv("GIO_USE_VFS", "local", 1);
        // No session bus unless a test brings its own.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    }
    ~Fixture() { fs::remove_all(root); }
};

const Fixture& fixture()
{
    static const Fixture instance;
    return instance;
}
// Before main, so before GIO's first question.
const Fixture& fixtureSetUp = fixture();

ArgvRecords records() { return ArgvRecords(fixture().records); }

// The record of a started program, once it has written it.
std::optional<ArgvRecord> recordOf(const DesktopEntryStart& start)
{
    if (!start.process)
        return std::nullopt;
    std::optional<ArgvRecord> record;
    eventually([&] { return (record = records().of(*start.process)).has_value(); });
    return record;
}

// The one record whose arguments are these, once it is written.
std::optional<ArgvRecord> recordWith(const std::vector<std::string>& arguments)
{
    std::optional<ArgvRecord> found;
    eventually([&] {
        for (auto& record : records().all()) {
            if (record.arguments == arguments)
                found = std::move(record);
        }
        return found.has_value();
    });
    return found;
}

fs::path writeEntry(const std::string& name, const std::string& lines)
{
    const fs::path entry = fixture().root / "entries" / (name + ".desktop");
    fs::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Field Codes\n" << lines << "\n";
    return entry;
}

// The calling thread as our programs run every thread: SIGTERM, SIGINT and
// SIGHUP blocked, and one signal ignored; as it was afterwards.
class ProgramSignals {
public:
    ProgramSignals()
    {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&blocked, signal);
        pthread_sigmask(SIG_BLOCK, &blocked, &mask_);
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        sigaction(SIGUSR1, &ignored, &usr1_);
    }
    ~ProgramSignals()
    {
        sigaction(SIGUSR1, &usr1_, nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    ProgramSignals(const ProgramSignals&) = delete;
    ProgramSignals& operator=(const ProgramSignals&) = delete;

private:
    sigset_t mask_{};
    struct sigaction usr1_ {};
};

constexpr const char* noSignal = "0000000000000000";

struct FieldCodeCase {
    std::string name;
    // After the recorder on the Exec line.
    std::string exec;
    std::vector<std::string> uris;
    std::vector<std::string> expected;
    // Further lines of the entry.
    std::string lines{};
};

class DesktopEntryFieldCodes : public ::testing::TestWithParam<FieldCodeCase> {};

TEST_P(DesktopEntryFieldCodes, AreExpandedAsTheDesktopEntryStandardSays)
{
    const FieldCodeCase& given = GetParam();
    const fs::path entry = writeEntry(given.name, "Exec=" + recorder + " " + given.exec + "\n" + given.lines);
    std::vector<std::string> expected;
    for (const std::string& argument : given.expected)
        expected.push_back(argument == "<entry>" ? entry.string() : argument);

    const DesktopEntryStart start = startDesktopEntry(entry, given.uris);

    ASSERT_TRUE(start.started) << start.failure;
    const auto record = recordOf(start);
    ASSERT_TRUE(record.has_value()) << "the program did not start";
    EXPECT_EQ(record->arguments, expected) << given.exec;
}

INSTANTIATE_TEST_SUITE_P(
    Exec, DesktopEntryFieldCodes,
    ::testing::Values(
        // A local file is its path; one that is not local has none.
        FieldCodeCase{"OneFile", "%f", {"file:///tmp/one%20two.txt"}, {"/tmp/one two.txt"}},
        FieldCodeCase{"RemoteFile", "%f", {"https://example.org/page"}, {}},
        FieldCodeCase{"Files", "%F", {"file:///tmp/one%20two.txt", "file:///tmp/b"}, {"/tmp/one two.txt", "/tmp/b"}},
        // A URL as it is; a local file may be given as its path.
        FieldCodeCase{"OneURL", "%u", {"https://example.org/a?b=c"}, {"https://example.org/a?b=c"}},
        FieldCodeCase{"URLs", "%U", {"https://example.org/", "file:///tmp/x"}, {"https://example.org/", "/tmp/x"}},
        // Nothing to open: the file and URL codes stand for nothing.
        FieldCodeCase{"NothingToOpen", "--x %f %F %u %U", {}, {"--x"}},
        // The name, the icon as two arguments, the entry's file, a percent.
        FieldCodeCase{"NameIconEntry",
                      "--name=%c %i --entry %k 100%%",
                      {},
                      {"--name=Field Codes", "--icon", "accessories-text-editor", "--entry", "<entry>", "100%"},
                      "Icon=accessories-text-editor"},
        FieldCodeCase{"NoIcon", "%i --x", {}, {"--x"}},
        // Deprecated codes are dropped.
        FieldCodeCase{"Deprecated", "%d %D %n %N %v %m --x", {}, {"--x"}},
        // Quotes group; inside them a backslash keeps ", `, $ and \ (each
        // written with the key file's own escape of the backslash).
        FieldCodeCase{"Quoted", R"("two words" "a \\"b\\" \\$HOME \\`c\\` \\\\ d" ;rm)",
                      {},
                      {"two words", R"(a "b" $HOME `c` \ d)", ";rm"}},
        // A file given to an entry that names no code for it comes last.
        FieldCodeCase{"NoCode", "--plain", {"file:///tmp/x"}, {"--plain", "/tmp/x"}}),
    [](const ::testing::TestParamInfo<FieldCodeCase>& param) { return param.param.name; });

// What the taskbar hands an application it starts (a private window's
// option) reaches it as it is, after everything its Exec line names.
TEST(DesktopEntryLaunchTest, ArgumentsComeAfterTheCommandEachAsItIs)
{
    const fs::path entry = writeEntry("Arguments", "Exec=" + recorder + " --first %U\nIcon=browser");
    const std::vector<std::string> arguments{"--incognito", "two words", "100%", "$HOME", "a\"b", "back\\slash",
                                             "`x`",         "%U",        ";rm",  "'single'"};

    const DesktopEntryStart start = startDesktopEntry(entry, {}, arguments);

    ASSERT_TRUE(start.started) << start.failure;
    const auto record = recordOf(start);
    ASSERT_TRUE(record.has_value()) << "the program did not start";
    std::vector<std::string> expected{"--first"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(record->arguments, expected);
}

// A child inherits a blocked or ignored signal through exec: one started
// from a thread of ours would sit through the SIGTERM of a logout.
TEST(DesktopEntryLaunchTest, TheProgramStartsWithNoSignalBlockedOrIgnoredInASessionOfItsOwn)
{
    const fs::path entry = writeEntry("Signals", "Exec=" + recorder + " --signals");
    DesktopEntryStart start;
    {
        const ProgramSignals programSignals;
        start = startDesktopEntry(entry, {});
    }

    ASSERT_TRUE(start.started) << start.failure;
    const auto record = recordOf(start);
    ASSERT_TRUE(record.has_value()) << "the program did not start";
    EXPECT_EQ(record->statusOf("SigBlk"), noSignal);
    EXPECT_EQ(record->statusOf("SigIgn"), noSignal);
    // Nobody's child to reap: its parent is the system's (or a
    // subreaper), never this process.
    EXPECT_NE(record->statusOf("PPid"), std::to_string(::getpid()));
    EXPECT_EQ(record->statusOf("NSsid"), std::to_string(*start.process));
}

// GIO finds the terminal on PATH: here one whose name GIO knows (xterm) is
// the recorder, which records how it was asked to run the command.
TEST(DesktopEntryLaunchTest, AnEntryForATerminalRunsInTheTerminalGioFinds)
{
    const fs::path bin = fixture().root / "terminal-bin";
    fs::create_directories(bin);
    fs::create_symlink(recorder, bin / "xterm");
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", bin.c_str(), 1);
    const fs::path entry = writeEntry("Terminal", "Exec=" + recorder + " --delay 3\nTerminal=true");

    const DesktopEntryStart start = startDesktopEntry(entry, {});
    ::setenv("PATH", saved.c_str(), 1);

    ASSERT_TRUE(start.started) << start.failure;
    const auto record = recordOf(start);
    ASSERT_TRUE(record.has_value()) << "no terminal started";
    EXPECT_EQ(record->arguments, (std::vector<std::string>{"-e", recorder, "--delay", "3"}));
}

TEST(DesktopEntryLaunchTest, AnEntryThatNamesNoCommandIsRefusedAsSuch)
{
    const DesktopEntryStart start = startDesktopEntry(writeEntry("NoCommand", ""), {});

    EXPECT_FALSE(start.started);
    EXPECT_TRUE(start.noCommand);
    const DesktopEntryStart missing = startDesktopEntry(writeEntry("Missing", "Exec=/nonexistent/program"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.noCommand);
    EXPECT_FALSE(missing.failure.empty());
}

// DBusActivatable: GIO asks the application on the session bus, which
// starts it there; no program of ours runs.
TEST(DesktopEntryLaunchTest, ADBusActivatableEntryIsActivatedOnTheSessionBus)
{
    testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon could not be started";
    testing::FakeDesktopApplication application(bus.address(), "org.example.Activated");
    ASSERT_TRUE(application.started());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    // The entry's file name is the application's bus name.
    const fs::path entry = fixture().root / "bus" / "org.example.Activated.desktop";
    fs::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Activated\nDBusActivatable=true\n";

    const DesktopEntryStart start = startDesktopEntry(entry, {});
    const DesktopEntryStart opening = startDesktopEntry(entry, {"file:///tmp/x"});

    EXPECT_TRUE(start.started) << start.failure;
    EXPECT_EQ(start.process, std::nullopt);
    EXPECT_TRUE(opening.started) << opening.failure;
    using Call = testing::FakeDesktopApplication::Call;
    EXPECT_TRUE(eventually([&] { return application.calls().size() == 2; }));
    EXPECT_EQ(application.calls(), (std::vector<Call>{{"Activate", {}}, {"Open", {"file:///tmp/x"}}}));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
}

// "Reveal" without a file manager on the bus opens the folder with the
// desktop's application for folders: from a thread that blocks what our
// programs block, it still starts clean.
TEST(DesktopEntryLaunchTest, AProgramThatRevealStartsHasNoSignalBlocked)
{
    ScopedLogCapture quiet;
    const ProgramSignals programSignals;
    // Threads take the mask of the thread that makes them.
    const auto work = std::make_shared<SerialQueueThread>("reveal-work");
    const auto replies = std::make_shared<SerialQueueThread>("reveal-replies");
    FileManagerReveal reveal(work, {"unix:path=/nonexistent/bus"}, FileManagerReveal::gioDefaultHandler());
    const fs::path item = fixture().folder / "notes.txt";
    std::ofstream(item) << "x";

    std::promise<DesktopOpenResult> answer;
    reveal.revealFile(item, replies, [&](const DesktopOpenResult& result) { answer.set_value(result); });

    auto future = answer.get_future();
    ASSERT_TRUE(tervalin::testing::waitForFuture(future, std::chrono::seconds(20), "the reveal's answer"));
    ASSERT_TRUE(future.get().opened) << future.get().failure;
    const auto record = recordWith({fixture().folder.string()});
    ASSERT_TRUE(record.has_value()) << "the application for folders did not start";
    EXPECT_EQ(record->statusOf("SigBlk"), noSignal);
    EXPECT_EQ(record->statusOf("SigIgn"), noSignal);
}

// The About page's links open this way too.
TEST(DesktopEntryLaunchTest, AWebLinkOpensCleanWithTheHandlerOfItsScheme)
{
    DesktopOpenResult result;
    {
        const ProgramSignals programSignals;
        result = GioDefaultHandlerOpener::openURI("https://example.org/terms?x=1");
    }

    EXPECT_EQ(result, DesktopOpenResult::success());
    const auto record = recordWith({"--browse", "https://example.org/terms?x=1"});
    ASSERT_TRUE(record.has_value()) << "the browser did not start";
    EXPECT_EQ(record->statusOf("SigBlk"), noSignal);
}

} // namespace
} // namespace platform
