// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantrel::ipc::testing::ChildProcess;

// Runs the built program as a child process with every display variable blanked and checks how it
// ends. Each table row gives arguments and extra environment, and the one test body turns them
// into a process, waits for its exit, then compares status, standard output and standard error.
// The texts here are the exact lines expected, so a change of wording in the program must be made
// here too.
constexpr const char* usage = "Usage: tervalin [--background] [--help | --version]";
constexpr const char* noDisplay = "Tervalin needs an X11 display and none is named: start it in an X11 desktop "
                                  "session, or name a display with DISPLAY or -display.";
constexpr const char* wayland = "Tervalin needs an X11 session and this is a Wayland session: log out, choose an "
                                "Xorg session on the login screen (such as \"GNOME on Xorg\"), and log in again.";
// Holds the display's number, so the rows that expect it must name ":4077", whether through
// DISPLAY or through -display.
constexpr const char* deadDisplay = "Tervalin cannot open the X display \":4077\": start it in an X11 desktop "
                                    "session, or name a display that runs with DISPLAY or -display.";

struct CommandRow {
    const char* what;
    std::vector<std::string> arguments;
    // Over a session with no display at all.
    std::map<std::string, std::string> environment;
    // 0 when help or version was answered, 2 when the arguments were refused, 1 when no usable X
    // display was found.
    int status;
    // The first line on standard output, and every line on standard error.
    std::string output;
    std::vector<std::string> errors;
};

class ApplicationCommandLine : public ::testing::TestWithParam<CommandRow> {};

// The built application started as `tervalin` where no display is: it
// answers or refuses at once, with the exit status the manual page gives.
TEST_P(ApplicationCommandLine, AnswersWithoutADisplay)
{
    const CommandRow& row = GetParam();
    vantrel::ipc::testing::TestInstallation home;
    const fs::path command = home.root() / "tervalin";
    // Lets the program run under the name that the expected usage and error lines carry.
    fs::create_symlink(APPLICATION_PATH, command);
    std::map<std::string, std::string> environment = home.environment();
    // Blanked before the row's own values go in; the other way round would wipe them. For "a
    // Wayland session", DISPLAY is first "" and then ":0".
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
        environment[name] = "";
    for (const auto& [name, value] : row.environment)
        environment[name] = value;

    ChildProcess program(command, row.arguments, environment);
    const auto status = program.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << row.what << ": still running";
    // An exit status can be read only from a process that exited by itself, so a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(*status)) << row.what << ": ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), row.status) << row.what;
    // A row without output leaves standard output unchecked.
    if (!row.output.empty()) {
        EXPECT_TRUE(program.waitForLine(row.output).has_value()) << row.what;
    }
    // Waits for each line first, so that the comparison of the whole list below, which also
    // catches extra or reordered lines, does not run before they arrive.
    for (const std::string& line : row.errors)
        EXPECT_TRUE(program.waitForErrorLine(line)) << row.what << ": " << line;
    EXPECT_EQ(program.errorLines(), row.errors) << row.what;
}

// The Wayland row names DISPLAY ":0" and is still refused: the session's type outweighs a named
// display. Help is answered even there, with status 0.
INSTANTIATE_TEST_SUITE_P(
    App, ApplicationCommandLine,
    ::testing::Values(
        CommandRow{"help", {"--help"}, {}, 0, usage, {}},
        CommandRow{"version", {"--version"}, {}, 0, "Tervalin " TERVALIN_VERSION, {}},
        CommandRow{"help in a Wayland session", {"-h"}, {{"XDG_SESSION_TYPE", "wayland"}}, 0, usage, {}},
        CommandRow{"an unknown option",
                   {"--bogus"},
                   {},
                   2,
                   {},
                   {"tervalin: unknown argument '--bogus'", usage, "Try 'tervalin --help'."}},
        CommandRow{"a toolkit option without its value",
                   {"--background", "-display"},
                   {},
                   2,
                   {},
                   {"tervalin: the option '-display' needs a value", usage, "Try 'tervalin --help'."}},
        CommandRow{"no display", {}, {}, 1, {}, {noDisplay}},
        CommandRow{"a Wayland session", {}, {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, 1, {}, {wayland}},
        CommandRow{"only a Wayland display", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, 1, {}, {wayland}},
        CommandRow{"a display that does not run", {}, {{"DISPLAY", ":4077"}}, 1, {}, {deadDisplay}},
        CommandRow{"a display named on the command line", {"-display", ":4077", "--background"}, {}, 1, {},
                   {deadDisplay}}));

} // namespace
} // namespace tervalin::app
