// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// What the command line asks of the application, read before any display
// is opened, so that a wrong word is answered without one. Besides its own
// options it takes the toolkit's documented ones (-display, -platform,
// -style, ...), which it leaves on the command line for the toolkit and
// notes where they name the display or the platform; anything else is
// refused.
struct CommandLineRequest {
    enum class Action {
        run,
        showHelp,
        showVersion,
        refuse,
    };
    Action action = Action::run;
    // --background: started with the session, so no window opens while the
    // desktop has a tray to reach the application through.
    bool background = false;
    // The toolkit's -display and -platform values, when given.
    std::optional<std::string> display{};
    std::optional<std::string> platform{};
    // Why the command line is refused (Action::refuse), as one line.
    std::string refusal{};

    friend bool operator==(const CommandLineRequest&, const CommandLineRequest&) = default;
};

// The option the login item starts the application with.
inline constexpr std::string_view backgroundOption = "--background";

// The arguments after the program's name. --help (-h) wins over --version,
// and both over a refused argument.
CommandLineRequest readCommandLine(const std::vector<std::string>& arguments);

// "Usage: tervalin [--background] [--help | --version]", without a line end.
std::string commandLineUsage(std::string_view programName);

// The text of --help, for a program started as `programName`.
std::string commandLineHelpText(std::string_view programName);

// The text of --version.
std::string commandLineVersionText(std::string_view version);

// The exit status and the text for a refused command line: the refusal and
// the usage.
inline constexpr int unknownArgumentsStatus = 2;
std::string refusedCommandLineText(std::string_view programName, std::string_view refusal);

// Of the arguments the toolkit left, those that are no option of ours
// either, although the reading above let them through (an option of one of
// its platforms that the one in use does not take); and the refusal for
// them.
std::vector<std::string> unknownLeftovers(const std::vector<std::string>& leftByToolkit);
std::string unknownArgumentsRefusal(const std::vector<std::string>& leftover);

} // namespace tervalin::app
