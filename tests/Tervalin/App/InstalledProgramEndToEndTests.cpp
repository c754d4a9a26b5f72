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
        for (const fs::path& agent : {agentProgram("TervalinInputAgent"), agentProgram("TervalinWindowAgent")}) {
            for (const pid_t pid : platform::processesRunningProgram(agent))
                ::kill(pid, SIGKILL);
        }
        std::error_code ignored;
        fs::remove_all(destdir_, ignored);
    }

    // <DESTDIR><prefix>
    fs::path prefix() const { return destdir_ / fs::path(TERVALIN_INSTALL_PREFIX).relative_path(); }
    fs::path command() const { return prefix() / "bin/tervalin"; }
    fs::path bundle() const { return prefix() / "lib/tervalin"; }
    fs::path agentProgram(const std::string& name) const
    {
        return bundle() / "Contents/Library/LoginItems" / (name + ".app") / "Contents/MacOS" / name;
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

TEST_F(InstalledProgramTest, TheCommandAnswersHelpAndVersionWithoutADisplay)
{
    FreshHome fresh;
    for (const auto& [option, expected] : std::vector<std::pair<std::string, std::string>>{
             {"--version", "Tervalin " TERVALIN_VERSION}, {"--help", "Usage: tervalin [--background] [--help | --version]"}}) {
        ChildProcess command(installation->command(), {option}, fresh.environment({{"DISPLAY", ""}}));
        EXPECT_TRUE(command.waitForLine(expected, 10s).has_value()) << option;
        const auto status = command.waitForExit(10s);
        ASSERT_TRUE(status.has_value()) << option;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << option;
    }
}

// An agent the session's service manager starts before the session has a
// display, or after it lost it, ends with a failure and says why, so that
// the manager starts it again later; it never acts on the demo desktop,
// which only a test asks for by name.
TEST_F(InstalledProgramTest, AnAgentWithoutADisplayEndsWithAFailureAndNeverActsOnTheDemoDesktop)
{
    // No display at all, and one that no server answers (servers of
    // parallel tests pick the lowest free numbers).
    for (const std::string display : {"", ":65000"}) {
        for (const std::string name : {"TervalinInputAgent", "TervalinWindowAgent"}) {
            FreshHome fresh;
            ChildProcess agent(installation->agentProgram(name), {}, fresh.environment({{"DISPLAY", display}}));
            const auto status = agent.waitForExit(30s);
            ASSERT_TRUE(status.has_value()) << name << " still runs with DISPLAY=" << display;
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << name;
            // Its last words may still be on their way through the pipe.
            const bool explained = agent.waitForErrorLine("could not start: no X display answers");
            std::string said;
            for (const std::string& line : agent.errorLines())
                said += line + "\n";
            EXPECT_TRUE(explained) << name << ":\n" << said;
            EXPECT_EQ(said.find("simulated desktop"), std::string::npos) << name << ":\n" << said;
        }
    }
}

// The installed program on a real X session with a fresh home: it starts
// its agents from the installed bundle, points its login item (left by a
// build tree) at the installed command, and writes only into the XDG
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
                                 << "/Tervalin.app/Contents/MacOS/Tervalin\"\nX-Tervalin-Label=com.caldremon.tervalin\n";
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
        EXPECT_FALSE(platform::processesRunningProgram(installation->agentProgram(name)).empty()) << name;
        const std::string label = name == "TervalinInputAgent" ? "com.caldremon.tervalin.input-agent"
                                                               : "com.caldremon.tervalin.window-agent";
        EXPECT_NE(readText(autostart / (label + ".desktop")).find("Exec=\"" + installation->agentProgram(name).string()),
                  std::string::npos)
            << readText(autostart / (label + ".desktop"));
        const std::string packagedUnit = readText(installation->prefix() / "lib/systemd/user" / (label + ".service"));
        EXPECT_NE(packagedUnit.find("ExecStart=\"" TERVALIN_INSTALL_PREFIX "/lib/tervalin/Contents/Library/LoginItems/"
                                    + name + ".app/Contents/MacOS/" + name + "\""),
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
        for (const pid_t pid : platform::processesRunningProgram(installation->agentProgram(name)))
            ::kill(pid, SIGTERM);
    }
    for (const std::string name : {"TervalinInputAgent", "TervalinWindowAgent"}) {
        EXPECT_TRUE(tervalin::testing::eventually(
            [&] { return platform::processesRunningProgram(installation->agentProgram(name)).empty(); }, 20s))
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
