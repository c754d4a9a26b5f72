// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/DesktopEntryCommand.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct CommandCase {
    std::string exec;
    std::optional<std::vector<std::string>> expected;
};

class DesktopEntryCommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DesktopEntryCommandTable, BecomesAnArgumentVector)
{
    const DesktopEntryFields fields{"Text Editor", "accessories-text-editor", "/usr/share/applications/editor.desktop"};
    EXPECT_EQ(desktopEntryCommand(GetParam().exec, fields), GetParam().expected) << GetParam().exec;
}

INSTANTIATE_TEST_SUITE_P(
    Exec, DesktopEntryCommandTable,
    ::testing::Values(
        CommandCase{"gedit %U", std::vector<std::string>{"gedit"}},
        CommandCase{"  xterm   -e  top ", std::vector<std::string>{"xterm", "-e", "top"}},
        // Quotes group, and inside them a backslash keeps ", `, $ and \.
        CommandCase{R"("/opt/My App/run" --name "a \"b\" \$HOME \\ c")",
                    std::vector<std::string>{"/opt/My App/run", "--name", R"(a "b" $HOME \ c)"}},
        // Nothing a shell would see: these are plain characters.
        CommandCase{"tool ;rm -rf ~ $(x) `y` | z",
                    std::vector<std::string>{"tool", ";rm", "-rf", "~", "$(x)", "`y`", "|", "z"}},
        // Field codes: the name, the icon as two arguments, the entry's file,
        // a literal percent sign; file codes go, alone or with the rest kept.
        CommandCase{"app --title=%c %i --entry %k 100%% --open=%f %F",
                    std::vector<std::string>{"app", "--title=Text Editor", "--icon", "accessories-text-editor",
                                             "--entry", "/usr/share/applications/editor.desktop", "100%", "--open="}},
        // A quoted percent sign is no field code.
        CommandCase{R"(printf "%d")", std::vector<std::string>{"printf", "%d"}},
        // What cannot be read is not started.
        CommandCase{"", std::nullopt}, CommandCase{"   ", std::nullopt}, CommandCase{R"(app "open)", std::nullopt},
        CommandCase{"app %z", std::nullopt}, CommandCase{"app 50%", std::nullopt},
        CommandCase{"%f", std::nullopt}));

} // namespace
} // namespace platform
