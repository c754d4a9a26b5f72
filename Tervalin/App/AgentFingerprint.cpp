// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/AgentFingerprint.h"

#include "Tervalin/App/AgentTable.h"

#include "VantrelCore/Runtime/BuildVersion.h"

#include <charconv>
#include <chrono>

namespace tervalin::app {

namespace {

// Seconds with their fraction, as few digits as read back to the same
// number, always with a decimal point ("1718000000.0").
std::string secondsText(double seconds)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

// Gives ":missing" both when no path can be formed and when resolving or examining the file
// throws, so a program that turns up later changes the text.
std::string agentExecutableFingerprint(std::string_view programName, const AppProgramFolder& folder,
                                       const platform::FileManager& files)
{
    const std::string missing = std::string(programName) + ":missing";
    const auto executable = folder.agentExecutableURL(programName);
    if (!executable)
        return missing;
    platform::FileAttributes attributes;
    try {
        // Links are resolved first, so size and time are those of the file the path finally leads
        // to.
        attributes = files.attributes(files.realpath(*executable));
    } catch (const std::exception&) {
        return missing;
    }
    const double seconds = std::chrono::duration<double>(attributes.modificationTime.time_since_epoch()).count();
    return std::string(programName) + ":" + std::to_string(attributes.size) + ":" + secondsText(seconds);
}

std::string agentBundleFingerprint(const AppProgramFolder& folder, const platform::FileManager& files)
{
    std::string fingerprint = vantrel::core::BuildVersion::current().build;
    // An absent agent still adds its "<name>:missing" part, so the text keeps one part per agent
    // in table order. With build "42" and both programs absent it reads
    // "42|<first>:missing|<second>:missing". Callers compare the whole text, so a change in one
    // part makes all of it differ.
    for (const AgentEntry& agent : agentTable)
        fingerprint += "|" + agentExecutableFingerprint(agent.programName, folder, files);
    return fingerprint;
}

} // namespace tervalin::app
