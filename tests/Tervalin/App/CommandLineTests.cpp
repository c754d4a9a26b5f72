// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/CommandLine.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using Action = CommandLineRequest::Action;

// Checks the reading of the command line without starting a process. Each row's arguments go
// through readCommandLine, and the whole request that comes back must equal the expected one. A
// separate test fixes the texts built for help, version and refusals.
struct CommandLineRow {
    std::vector<std::string> arguments;
    // Members a row does not name keep their defaults and are compared too, so {.display = ":3"}
    // also says that background was not noted.
    CommandLineRequest expected;
};

class CommandLineReading : public ::testing::TestWithParam<CommandLineRow> {};

// --help and --version are answered wherever they stand; the toolkit's
// options are let through (their values with them) and the display and the
// platform they name noted; any other word is refused before a display is
// needed.
TEST_P(CommandLineReading, FindsTheRequest) { EXPECT_EQ(readCommandLine(GetParam().arguments), GetParam().expected); }

// Some rows turn on order and form. After "-qwindowtitle", "--background" is taken as its value,
// so background stays unset. Help wins over version even when it comes second, and "--helpful"
// with "--version" still shows the version but keeps the refusal text. "-style=Fusion" passes,
// while "-display=:3" counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    App, CommandLineReading,
    ::testing::Values(
        CommandLineRow{{}, {}},
        CommandLineRow{{"--background"}, {.background = true}},
        CommandLineRow{{"-display", ":3"}, {.display = ":3"}},
        CommandLineRow{{"--display", ":3", "--background"}, {.background = true, .display = ":3"}},
        CommandLineRow{{"-platform", "offscreen", "-style=Fusion", "-reverse"}, {.platform = "offscreen"}},
        CommandLineRow{{"-qwindowtitle", "--background"}, {}},
        CommandLineRow{{"--help"}, {.action = Action::showHelp}},
        CommandLineRow{{"-h"}, {.action = Action::showHelp}},
        CommandLineRow{{"--version"}, {.action = Action::showVersion}},
        CommandLineRow{{"--version", "--help"}, {.action = Action::showHelp}},
        CommandLineRow{{"-display", ":3", "--version"}, {.action = Action::showVersion, .display = ":3"}},
        CommandLineRow{{"--helpful", "--version"},
                       {.action = Action::showVersion, .refusal = "unknown argument '--helpful'"}},
        CommandLineRow{{"--helpful"}, {.action = Action::refuse, .refusal = "unknown argument '--helpful'"}},
        CommandLineRow{{"settings", "-display=:3"},
                       {.action = Action::refuse, .refusal = "unknown arguments 'settings' '-display=:3'"}},
        CommandLineRow{{"-display"}, {.action = Action::refuse, .refusal = "the option '-display' needs a value"}}));

TEST(CommandLineTexts, NameTheProgramWhatWentWrongAndTheUsage)
{
    EXPECT_TRUE(commandLineHelpText("tervalin").starts_with("Usage: tervalin [--background] [--help | --version]\n"));
    EXPECT_EQ(commandLineVersionText("1.0.0"), "Tervalin 1.0.0\n");
    // The program's own option is dropped, and what remains keeps its order, the value "10x10"
    // included.
    EXPECT_EQ(unknownLeftovers({"--background", "-geometry", "10x10"}), (std::vector<std::string>{"-geometry", "10x10"}));
    // The refusal without program name or line end becomes the first of three lines, here in the
    // singular because one argument is unknown.
    EXPECT_EQ(refusedCommandLineText("tervalin", unknownArgumentsRefusal({"--helpful"})),
              "tervalin: unknown argument '--helpful'\n"
              "Usage: tervalin [--background] [--help | --version]\n"
              "Try 'tervalin --help'.\n");
}

} // namespace
} // namespace tervalin::app
