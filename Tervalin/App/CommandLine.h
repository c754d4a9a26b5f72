// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// What the command line asks of the application. It has two options of
// its own, answered before any display is opened; everything else is left
// to the toolkit, which takes its own options (-display, -platform, ...)
// and leaves what it does not know.
struct CommandLineRequest {
    enum class Action {
        run,
        showHelp,
        showVersion,
    };
    Action action = Action::run;

    friend bool operator==(const CommandLineRequest&, const CommandLineRequest&) = default;
};

// The arguments after the program's name. --help (-h) wins over --version.
CommandLineRequest readCommandLine(const std::vector<std::string>& arguments);

// The text of --help, for a program started as `programName`.
std::string commandLineHelpText(std::string_view programName);

// The text of --version.
std::string commandLineVersionText(std::string_view version);

// What is said when the toolkit leaves arguments it did not know, and the
// exit status that goes with it.
inline constexpr int unknownArgumentsStatus = 2;
std::string unknownArgumentsText(std::string_view programName, const std::vector<std::string>& leftover);

} // namespace tervalin::app
