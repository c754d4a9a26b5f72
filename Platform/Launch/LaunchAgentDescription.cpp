// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/LaunchAgentDescription.h"

#include "Platform/Foundation/Bundle/InfoDictionary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Turns property lists in a bundle's agents folder into agent descriptions.
// readLaunchAgentDescriptions walks the folder and hands each readable .plist to
// parseLaunchAgentDescription, which returns a description only if its three keys are present and
// pass the checks here. A file that fails is left out without an error, so one bad list does not
// hide the others. No state is kept between calls; each read goes back to the disk.
bool isPlainLabel(std::string_view label)
{
    return !label.empty() && label.front() != '.' && label.front() != '-'
        && std::all_of(label.begin(), label.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                   || c == '-' || c == '_';
           });
}

// A relative path without "." or ".." steps, so it cannot name anything
// outside the folder it is joined to.
bool staysInside(const fs::path& relative)
{
    // An absolute path has to be refused here because joining it with / would replace the bundle
    // root instead of extending it.
    if (relative.empty() || relative.is_absolute())
        return false;
    return std::none_of(relative.begin(), relative.end(), [](const fs::path& part) {
        // The empty part catches a trailing slash: "Contents/MacOS/" ends in an empty step and is
        // refused, as is "a/../b".
        return part == ".." || part == "." || part.empty();
    });
}

} // namespace

std::optional<LaunchAgentDescription> parseLaunchAgentDescription(std::string_view propertyList,
                                                                  std::string_view name,
                                                                  const fs::path& bundleRoot)
{
    const InfoDictionary dictionary = InfoDictionary::parse(propertyList);
    const auto label = dictionary.string("Label");
    const auto program = dictionary.string("BundleProgram");
    const auto service = dictionary.string("MachServiceName");
    if (!label || !program || !service || service->empty() || !isPlainLabel(*label) || !staysInside(*program))
        return std::nullopt;
    return LaunchAgentDescription{std::string(name), *label, bundleRoot / *program, *service};
}

fs::path launchAgentsFolder(const fs::path& bundleRoot)
{
    return bundleRoot / "Contents" / "Library" / "LaunchAgents";
}

std::vector<LaunchAgentDescription> readLaunchAgentDescriptions(const fs::path& bundleRoot)
{
    std::vector<LaunchAgentDescription> descriptions;
    // With an empty root the joined folder would be a relative path, looked up in the current
    // directory.
    if (bundleRoot.empty())
        return descriptions;
    std::error_code error;
    // Passing the error code makes a missing folder an empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator(launchAgentsFolder(bundleRoot), error)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".plist" || !entry.is_regular_file(error))
            continue;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        if (!file)
            continue;
        if (auto description = parseLaunchAgentDescription(content.str(), path.filename().string(), bundleRoot))
            descriptions.push_back(std::move(*description));
    }
    // Directory order is unspecified, so sorting by file name gives callers the same order each
    // time.
    std::sort(descriptions.begin(), descriptions.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return descriptions;
}

} // namespace platform
