// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/CommandLine.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using Action = CommandLineRequest::Action;

struct CommandLineRow {
    std::vector<std::string> arguments;
    Action expected;
};

class CommandLineReading : public ::testing::TestWithParam<CommandLineRow> {};

// --help and --version are answered wherever they stand; anything else is
// the toolkit's to take (or to leave, and then it is refused).
TEST_P(CommandLineReading, FindsTheRequest)
{
    EXPECT_EQ(readCommandLine(GetParam().arguments).action, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    App, CommandLineReading,
    ::testing::Values(CommandLineRow{{}, Action::run}, CommandLineRow{{"-display", ":3"}, Action::run},
                      CommandLineRow{{"--help"}, Action::showHelp}, CommandLineRow{{"-h"}, Action::showHelp},
                      CommandLineRow{{"--version"}, Action::showVersion},
                      CommandLineRow{{"--version", "--help"}, Action::showHelp},
                      CommandLineRow{{"-display", ":3", "--version"}, Action::showVersion},
                      CommandLineRow{{"--helpful"}, Action::run}));

TEST(CommandLineTexts, NameTheProgramAndWhatWentWrong)
{
    EXPECT_TRUE(commandLineHelpText("tervalin").starts_with("Usage: tervalin [--help | --version]\n"));
    EXPECT_EQ(commandLineVersionText("1.0.0"), "Tervalin 1.0.0\n");
    EXPECT_EQ(unknownArgumentsText("tervalin", {"--helpful"}),
              "tervalin: unknown argument '--helpful'\nTry 'tervalin --help'.\n");
    EXPECT_EQ(unknownArgumentsText("tervalin", {"a", "b"}), "tervalin: unknown arguments 'a' 'b'\nTry 'tervalin --help'.\n");
}

} // namespace
} // namespace tervalin::app
