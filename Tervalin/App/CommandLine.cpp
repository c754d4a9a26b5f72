// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/CommandLine.h"

#include <algorithm>

namespace tervalin::app {

CommandLineRequest readCommandLine(const std::vector<std::string>& arguments)
{
    const auto given = [&arguments](std::string_view option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (given("--help") || given("-h"))
        return {CommandLineRequest::Action::showHelp};
    if (given("--version"))
        return {CommandLineRequest::Action::showVersion};
    return {};
}

std::string commandLineHelpText(std::string_view programName)
{
    const std::string name(programName);
    return "Usage: " + name + " [--help | --version]\n"
           "\n"
           "Starts Tervalin: a Windows-style taskbar, start launcher, Alt-Tab switcher, window\n"
           "snapping, clipboard history and screenshots for X11 desktops. It lives in the\n"
           "system tray and opens its settings window; its two helpers start with it.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "The Qt toolkit's options (such as -display DISPLAY) are taken as well.\n"
           "See tervalin(1).\n";
}

std::string commandLineVersionText(std::string_view version) { return "Tervalin " + std::string(version) + "\n"; }

std::string unknownArgumentsText(std::string_view programName, const std::vector<std::string>& leftover)
{
    std::string text = std::string(programName) + ": unknown argument";
    if (leftover.size() > 1)
        text += "s";
    for (const std::string& argument : leftover)
        text += " '" + argument + "'";
    return text + "\nTry '" + std::string(programName) + " --help'.\n";
}

} // namespace tervalin::app
