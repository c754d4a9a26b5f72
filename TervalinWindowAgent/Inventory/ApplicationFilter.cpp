// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/ApplicationFilter.h"

#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tervalin::window_agent {

namespace {

// Decides whether a running application may be listed, refusing it at the first test it fails. The
// constructor works out once which executables count as the agent's own; isListable then holds an
// application against those, the process, the user and the fixed lists here. Names from the window
// server's list have a check of their own, isRefusedWindowServerName. Entries in these lists must
// be lower case, because a value is lowercased before it is looked up and has to match an entry
// whole.
constexpr std::array<std::string_view, 4> refusedBundleIdentifiers{
    "com.apple.dock", "com.apple.systemuiserver", "com.apple.notificationcenterui", "com.apple.cursoruiviewservice"};
constexpr std::array<std::string_view, 4> refusedApplicationNames{"vantrel", "vantrel input helper",
                                                                  "vantrel window helper", "cursoruiviewservice"};
constexpr std::array<std::string_view, 5> refusedWindowServerNames{"cursoruiviewservice", "window server",
                                                                   "windowserver", "systemuiserver", "dock"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string lowercased(std::string_view text)
{
    std::string result(text);
    // tolower is undefined for negative values other than EOF, so each byte goes in as an unsigned
    // char.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

// Without a program folder the list stays empty, and isOwnExecutable then matches nothing.
ApplicationFilter::ApplicationFilter(const std::optional<std::filesystem::path>& ownProgramFolder, uid_t user,
                                     pid_t ownProcess)
    : ownPrograms_(ownProgramFolder ? platform::ProgramFolder::programFiles(ownProgramFolder->lexically_normal())
                                    : std::vector<std::filesystem::path>{}),
      user_(user), ownProcess_(ownProcess)
{
}

bool ApplicationFilter::isListable(const platform::RunningApplication& application) const
{
    if (application.processIdentifier == ownProcess_)
        return false;
    if (application.activationPolicy != platform::ApplicationActivationPolicy::regular)
        return false;
    // A field that is absent skips its test, so an application without an identifier can still be
    // refused by its executable, user or name.
    if (application.bundleIdentifier) {
        // The dot in the prefix test keeps it to whole parts: the own identifier followed by
        // ".agent" is refused, the same followed by "x" is not.
        const auto identifier = lowercased(*application.bundleIdentifier);
        // The application itself has no dot after its name.
        if (identifier == ownBundleIdentifier || identifier.starts_with(std::string(ownBundleIdentifier) + ".") ||
            contains(refusedBundleIdentifiers, identifier))
            return false;
    }
    if (application.executable && isOwnExecutable(*application.executable))
        return false;
    // Another user's processes are not this user's to list or command.
    if (application.userIdentifier && *application.userIdentifier != user_)
        return false;
    if (application.localizedName && contains(refusedApplicationNames, folded(*application.localizedName)))
        return false;
    return true;
}

bool ApplicationFilter::isRefusedWindowServerName(std::string_view appName)
{
    return contains(refusedWindowServerNames, folded(appName));
}

std::string ApplicationFilter::folded(std::string_view text)
{
    constexpr std::string_view whitespace = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(whitespace);
    // For "  Dock\n" first is 2 and last is 5, so four characters are kept and the result is
    // "dock".
    return lowercased(text.substr(first, last - first + 1));
}

bool ApplicationFilter::isOwnExecutable(const std::filesystem::path& executable) const
{
    // Normalising works on the text alone: "/opt/a/../b" compares as "/opt/b", but symbolic links
    // are not followed.
    return std::find(ownPrograms_.begin(), ownPrograms_.end(), executable.lexically_normal()) != ownPrograms_.end();
}

} // namespace tervalin::window_agent
