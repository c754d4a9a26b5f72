// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/CommandLine.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tervalin::app {

namespace {

// The toolkit's options as its documentation lists them for every
// application and for X11, each written with one dash or two.
struct ToolkitOption {
    // Kept without dashes and compared whole and case-sensitively, so an abbreviation such as
    // "disp" matches nothing.
    std::string_view name;
    // Its value is the next argument ("-display :1").
    bool takesValue;
    // It also takes its value after '=' ("-style=Fusion").
    bool takesJoinedValue;
};

// Only an entry with the last flag set may be written with '='. "style" and "stylesheet" set both
// flags and so accept either form, while "qmljsdebugger" never takes the argument after it.
constexpr std::array<ToolkitOption, 15> toolkitOptions{{
    {"display", true, false},
    {"geometry", true, false},
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qmljsdebugger", false, true},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
}};

// The option's name without its dashes and without a joined value; none for
// a word that is no toolkit option.
const ToolkitOption* toolkitOption(std::string_view argument)
{
    if (!argument.starts_with('-'))
        return nullptr;
    // At most two dashes go: "---style" leaves "-style", which matches no entry.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = argument.find('=');
    // Without a '=' the position is npos, and substr then yields the whole word.
    const std::string_view name = argument.substr(0, equals);
    const auto found = std::find_if(toolkitOptions.begin(), toolkitOptions.end(),
                                    [name](const ToolkitOption& option) { return option.name == name; });
    if (found == toolkitOptions.end())
        return nullptr;
    // "-display=:1" is turned down here although the name matches, so the caller counts it among
    // the unknown arguments.
    if (equals != std::string_view::npos && !found->takesJoinedValue)
        return nullptr;
    // Points into the constant table, so the result outlives the argument it was found for.
    return &*found;
}

bool hasJoinedValue(std::string_view argument) { return argument.find('=') != std::string_view::npos; }

} // namespace

// Goes through the arguments once from left to right and only collects; the action is chosen after
// the loop, so the position of --help or of a wrong word does not matter.
CommandLineRequest readCommandLine(const std::vector<std::string>& arguments)
{
    CommandLineRequest request;
    bool help = false;
    bool version = false;
    std::vector<std::string> unknown;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // The application's own options need an exact match: "--help=x" is none of them, nor a
        // toolkit option, and ends up unknown.
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == backgroundOption) {
            request.background = true;
        } else if (const ToolkitOption* option = toolkitOption(argument)) {
            // "-reverse" has no value and "-style=Fusion" carries its own. Taking the next
            // argument for these would swallow an unrelated word.
            if (!option->takesValue || hasJoinedValue(argument))
                continue;
            // The option is the last word, so there is no value to read; "-display" alone is
            // refused as needing one.
            if (index + 1 == arguments.size()) {
                if (request.refusal.empty())
                    request.refusal = "the option '" + argument + "' needs a value";
                continue;
            }
            // Advancing the index keeps the value from being read as an option itself. It is taken
            // whatever it looks like: "-display --help" sets the display to "--help" and shows no
            // help. When an option is repeated, the last value stays.
            const std::string& value = arguments[++index];
            if (option->name == "display")
                request.display = value;
            else if (option->name == "platform")
                request.platform = value;
        } else {
            unknown.push_back(argument);
        }
    }
    // A missing value is reported ahead of unknown words, as the refusal holds one reason only.
    if (request.refusal.empty() && !unknown.empty())
        request.refusal = unknownArgumentsRefusal(unknown);
    // The refusal text stays filled in even when help or version wins, so callers must go by the
    // action and not by whether the text is empty.
    if (help)
        request.action = CommandLineRequest::Action::showHelp;
    else if (version)
        request.action = CommandLineRequest::Action::showVersion;
    else if (!request.refusal.empty())
        request.action = CommandLineRequest::Action::refuse;
    return request;
}

std::string commandLineUsage(std::string_view programName)
{
    return "Usage: " + std::string(programName) + " [--background] [--help | --version]";
}

std::string commandLineHelpText(std::string_view programName)
{
    return commandLineUsage(programName)
         + "\n"
           "\n"
           "Starts Tervalin: a Windows-style taskbar, start launcher, Alt-Tab switcher, window\n"
           "snapping, clipboard history and screenshots for X11 desktops. It lives in the\n"
           "system tray and opens its settings window; its two helpers start with it.\n"
           "Started again while it runs, it shows the settings window of the copy that runs.\n"
           "\n"
           "      --background  open no window while the desktop has a system tray\n"
           "                    (how it starts when you log in)\n"
           "  -h, --help        show this help and exit\n"
           "      --version     show the version and exit\n"
           "\n"
           "The Qt toolkit's options (such as -display DISPLAY) are taken as well.\n"
           "See tervalin(1).\n";
}

std::string commandLineVersionText(std::string_view version) { return "Tervalin " + std::string(version) + "\n"; }

std::string refusedCommandLineText(std::string_view programName, std::string_view refusal)
{
    // Three lines, each ended: the program's name with the refusal, the usage, and the hint to try
    // --help.
    return std::string(programName) + ": " + std::string(refusal) + "\n" + commandLineUsage(programName) + "\nTry '"
         + std::string(programName) + " --help'.\n";
}

std::vector<std::string> unknownLeftovers(const std::vector<std::string>& leftByToolkit)
{
    std::vector<std::string> unknown;
    // Order and repeats are kept, so the refusal names the words as they were typed.
    std::copy_if(leftByToolkit.begin(), leftByToolkit.end(), std::back_inserter(unknown),
                 [](const std::string& argument) { return argument != backgroundOption; });
    return unknown;
}

// Two words "a" and "b" give "unknown arguments 'a' 'b'". An empty list would still give "unknown
// argument", so check for emptiness first, as readCommandLine does.
std::string unknownArgumentsRefusal(const std::vector<std::string>& leftover)
{
    std::string text = "unknown argument";
    if (leftover.size() > 1)
        text += "s";
    for (const std::string& argument : leftover)
        text += " '" + argument + "'";
    return text;
}

} // namespace tervalin::app
