// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/ChildProcess.h"
#include "X11Session.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::X11Session;
using vantrel::ipc::testing::ChildProcess;
using Environment = std::map<std::string, std::string>;

std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The build installed into a DESTDIR, as `cmake --install` makes it for a
// package (stripped, which keeps the copy small): once for the suite,
// removed after it.
class Installation {
public:
    Installation()
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-destdir-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        destdir_ = pattern;
        ::chmod(destdir_.c_str(), 0755);
        ChildProcess install(CMAKE_COMMAND, {"--install", TERVALIN_BUILD_DIR, "--component", "tervalin", "--strip"},
                             {{"DESTDIR", destdir_.string()}});
        const auto status = install.waitForExit(5min);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            std::string said;
            for (const std::string& line : install.errorLines())
                said += line + "\n";
            throw std::runtime_error("cmake --install failed:\n" + said);
        }
    }
    ~Installation()
    {
        for (const fs::path& agent : {program("TervalinInputAgent"), program("TervalinWindowAgent")}) {
            for (const auto& process : platform::processesRunningProgram(agent))
                ::kill(process.pid, SIGKILL);
        }
        std::error_code ignored;
        fs::remove_all(destdir_, ignored);
    }

    // <DESTDIR><prefix>
    fs::path prefix() const { return destdir_ / fs::path(TERVALIN_INSTALL_PREFIX).relative_path(); }
    fs::path command() const { return prefix() / "bin/tervalin"; }
    // The program folder: <prefix>/libexec/tervalin.
    fs::path programs() const { return prefix() / "libexec/tervalin"; }
    fs::path program(const std::string& name) const { return programs() / name; }
    // Every file and link the installation holds, relative to DESTDIR.
    std::vector<fs::path> entries() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(destdir_))
            found.push_back(entry.path().lexically_relative(destdir_));
        return found;
    }

private:
    fs::path destdir_;
};

// A user who never ran Tervalin: a home with nothing in it, the XDG folders
// at their defaults inside it, and a runtime folder of its own outside it.
struct FreshHome {
    FreshHome()
    {
        ::chmod(home.root().c_str(), 0700);
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
    }

    Environment environment(const Environment& extra = {}) const
    {
        Environment variables{{"HOME", home.home().string()},
                              {"XDG_CONFIG_HOME", ""},
                              {"XDG_DATA_HOME", ""},
                              {"XDG_STATE_HOME", ""},
                              {"XDG_CACHE_HOME", ""},
                              {"XDG_RUNTIME_DIR", runtime.string()},
                              // No service manager of the machine's own user.
                              {"DBUS_SESSION_BUS_ADDRESS", ""},
                              {"TERVALIN_DESKTOP", ""}};
        for (const auto& [name, value] : extra)
            variables[name] = value;
        return variables;
    }

    // Every file and link in the home, relative to it.
    std::vector<fs::path> entries() const
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(home.home(), error);
             entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            if (!entry->is_directory() || entry->is_symlink())
                found.push_back(entry->path().lexically_relative(home.home()));
        }
        return found;
    }

    platform::testing::TemporaryHome home;
    fs::path runtime = home.root() / "run";
};

class InstalledProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installation = std::make_unique<Installation>(); }
    static void TearDownTestSuite() { installation.reset(); }

    static std::unique_ptr<Installation> installation;
};

std::unique_ptr<Installation> InstalledProgramTest::installation;

// Linux's layout: the programs side by side in one private folder, the
// command a link to the application, the data in share/tervalin; nothing of
// another system's application bundle anywhere.
TEST_F(InstalledProgramTest, TheProgramsLieInTheirOwnFolderAndNothingIsABundle)
{
    for (const std::string name : {"Tervalin", "TervalinInputAgent", "TervalinWindowAgent", "TervalinFileActions"})
        EXPECT_TRUE(fs::is_regular_file(installation->program(name))) << name;
    EXPECT_EQ(fs::canonical(installation->command()), fs::canonical(installation->program("Tervalin")));
    for (const std::string document : {"EULA.md", "TermsOfUse.md", "PrivacyPolicy.md"})
        EXPECT_TRUE(fs::is_regular_file(installation->prefix() / "share/tervalin/legal" / document)) << document;
    for (const fs::path& entry : installation->entries()) {
        for (const fs::path& part : entry) {
            const std::string name = part.string();
            EXPECT_FALSE(name == "Contents" || name == "Info.plist" || name == "LaunchAgents" || name == "LoginItems"
                         || name.ends_with(".app") || name.ends_with(".appex"))
                << entry;
        }
    }
}

// The command and the agents answer --version without a display, the
// command --help too.
TEST_F(InstalledProgramTest, TheProgramsAnswerHelpAndVersionWithoutADisplay)
{
    FreshHome fresh;
    struct Asked {
        fs::path program;
        std::string option;
        std::string expected;
    };
    for (const Asked& asked : std::vector<Asked>{
             {installation->command(), "--version", "Tervalin " TERVALIN_VERSION},
             {installation->command(), "--help", "Usage: tervalin [--background] [--help | --version]"},
             {installation->program("TervalinInputAgent"), "--version", "TervalinInputAgent " TERVALIN_VERSION},
             {installation->program("TervalinWindowAgent"), "--version", "TervalinWindowAgent " TERVALIN_VERSION}}) {
        const std::string name = asked.program.filename().string() + " " + asked.option;
        ChildProcess command(asked.program, {asked.option}, fresh.environment({{"DISPLAY", ""}}));
        EXPECT_TRUE(command.waitForLine(asked.expected, 10s).has_value()) << name;
        const auto status = command.waitForExit(10s);
        ASSERT_TRUE(status.has_value()) << name;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << name;
    }
}

// An agent started where no X11 session is (a Wayland session, or none
// with a display at all) says so and ends with the status its unit lists in
// RestartPreventExitStatus=, so that the service manager leaves it alone.
// One whose display does not answer (not there yet, or gone) ends with a
// failure the manager does start it again for, a few times. Neither ever
// acts on the demo desktop, which only a test asks for by name.
TEST_F(InstalledProgramTest, AnAgentOutsideAnX11SessionEndsAsItsUnitExpects)
{
    struct Session {
        std::string display;
        std::string type;
        std::string said;
        bool startedAgain;
    };
    // :65000: a display that no server answers (servers of parallel tests
    // pick the lowest free numbers).
    const std::vector<Session> sessions{{"", "x11", "no X display is set", false},
                                        {"", "", "no X display is set", false},
                                        {":65000", "wayland", "this is a Wayland session", false},
                                        {":65000", "x11", "could not start: no X display answers", true}};
    for (const std::string name : {"TervalinInputAgent", "TervalinWindowAgent"}) {
        const std::string label = name == "TervalinInputAgent" ? "com.caldremon.tervalin.input-agent"
                                                               : "com.caldremon.tervalin.window-agent";
        const std::string unit = readText(installation->prefix() / "lib/systemd/user" / (label + ".service"));
        const std::string prevented = "\nRestartPreventExitStatus=";
        const auto listed = unit.find(prevented);
        ASSERT_NE(listed, std::string::npos) << unit;
        const int unsupported = std::stoi(unit.substr(listed + prevented.size()));
        EXPECT_NE(unit.find("\nRestart=on-failure\n"), std::string::npos) << unit;
        for (const Session& session : sessions) {
            const std::string where = name + " with DISPLAY=" + session.display + " XDG_SESSION_TYPE=" + session.type;
            FreshHome fresh;
            ChildProcess agent(installation->program(name), {},
                               fresh.environment({{"DISPLAY", session.display}, {"XDG_SESSION_TYPE", session.type}}));
            // Eight starts in a row, each ending at once: a busy machine's
            // seconds each, not the half minute of a start that does work.
            const auto status = agent.waitForExit(15s);
            ASSERT_TRUE(status.has_value()) << where << ": still runs";
            ASSERT_TRUE(WIFEXITED(*status)) << where;
            EXPECT_NE(WEXITSTATUS(*status), 0) << where;
            EXPECT_EQ(WEXITSTATUS(*status) != unsupported, session.startedAgain) << where;
            // Its last words may still be on their way through the pipe.
            const bool explained = agent.waitForErrorLine(session.said, 15s);
            std::string said;
            for (const std::string& line : testing::errorLinesOnceEnded(agent, 15s))
                said += line + "\n";
            EXPECT_TRUE(explained) << where << ":\n" << said;
            EXPECT_EQ(said.find("simulated desktop"), std::string::npos) << where << ":\n" << said;
        }
    }
}

// The installed program on a real X session with a fresh home: it starts
// its agents from the installed program folder, points its login item (left
// by a build tree) at the installed command, and writes only into the XDG
// folders. The configuration says the first-run wizard was done, so that
// the agents start.
TEST_F(InstalledProgramTest, StartsItsInstalledAgentsAndWritesOnlyIntoTheXDGFolders)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    testing::startTray(session);
    FreshHome fresh;
    const fs::path autostart = fresh.home.home() / ".config/autostart";
    const fs::path loginItem = autostart / "com.caldremon.tervalin.desktop";
    {
        // Set up earlier from a build tree: the application started at
        // login from there.
        fs::create_directories(autostart);
        std::ofstream(loginItem) << "[Desktop Entry]\nType=Application\nName=Tervalin\nExec=\"" << TERVALIN_BUILD_DIR
                                 << "/libexec/tervalin/Tervalin\"\nX-Tervalin-Label=com.caldremon.tervalin\n";
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        const fs::path configURL = vantrel::core::AppGroupConfig::configURL(platform::LinuxFileManager());
        fs::create_directories(configURL.parent_path());
        std::ofstream(configURL) << vantrel::core::encodeConfig(config.normalized());
    }

    Environment environment = fresh.environment(session.environment());
    auto application = std::make_unique<ChildProcess>(installation->command(), std::vector<std::string>{}, environment);
    std::string log;
    const auto applicationLog = [&] {
        for (const std::string& line : application->errorLines())
            log += line + "\n";
        return log;
    };
    EXPECT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 60s)) << applicationLog();
    EXPECT_TRUE(testing::waitForAgentHealth(*application, "window-agent", 60s)) << applicationLog();

    // Both agents run the installed programs and are registered to start
    // with the session under them; nothing the application wrote names the
    // build tree.
    for (const std::string name : {"TervalinInputAgent", "TervalinWindowAgent"}) {
        EXPECT_FALSE(platform::processesRunningProgram(installation->program(name)).empty()) << name;
        const std::string label = name == "TervalinInputAgent" ? "com.caldremon.tervalin.input-agent"
                                                               : "com.caldremon.tervalin.window-agent";
        EXPECT_NE(readText(autostart / (label + ".desktop")).find("Exec=\"" + installation->program(name).string()),
                  std::string::npos)
            << readText(autostart / (label + ".desktop"));
        const std::string packagedUnit = readText(installation->prefix() / "lib/systemd/user" / (label + ".service"));
        EXPECT_NE(packagedUnit.find("\nExecStart=\"" TERVALIN_INSTALL_PREFIX "/libexec/tervalin/" + name + "\"\n"),
                  std::string::npos)
            << packagedUnit;
    }
    // The application still starts at login, now as the installed command,
    // in the background.
    EXPECT_TRUE(tervalin::testing::eventually(
        [&] {
            return readText(loginItem).find("\nExec=\"" + installation->command().string() + "\" \"--background\"\n")
                != std::string::npos;
        },
        20s))
        << readText(loginItem);

    application.reset();
    for (const std::string name : {"TervalinInputAgent", "TervalinWindowAgent"}) {
        for (const auto& process : platform::processesRunningProgram(installation->program(name)))
            ::kill(process.pid, SIGTERM);
    }
    for (const std::string name : {"TervalinInputAgent", "TervalinWindowAgent"}) {
        EXPECT_TRUE(tervalin::testing::eventually(
            [&] { return platform::processesRunningProgram(installation->program(name)).empty(); }, 20s))
            << name;
    }

    const std::vector<fs::path> folders{".config", ".local/share", ".local/state", ".cache"};
    for (const fs::path& entry : fresh.entries()) {
        const bool inside = std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
            const fs::path relative = entry.lexically_relative(folder);
            return !relative.empty() && *relative.begin() != "..";
        });
        EXPECT_TRUE(inside) << "written outside the XDG folders: ~/" << entry.string();
        if (fs::is_regular_file(fresh.home.home() / entry)) {
            EXPECT_EQ(readText(fresh.home.home() / entry).find(TERVALIN_BUILD_DIR), std::string::npos)
                << "~/" << entry.string() << " names the build tree";
        }
    }
}

} // namespace
} // namespace tervalin::app
