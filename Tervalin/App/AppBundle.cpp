// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/AppBundle.h"

#include "VantrelIPC/VantrelCodeSigning.h"

namespace tervalin::app {

namespace fs = std::filesystem;

// Finds the application's bundle and answers questions about its folders, versions and helpers.
// The root and the information dictionary are read once, when the object is made; the path methods
// build on that root and return none without one. Helper lookups go from the login items folder to
// the helper and then to its executable, each step passing on a none from the step before.
AppBundle AppBundle::installed(const platform::FileManager& files)
{
    const auto root = vantrel::ipc::VantrelCodeSigning::installedBundleRoot();
    if (!root)
        return {};
    return at(*root, files);
}

AppBundle AppBundle::at(const fs::path& root, const platform::FileManager& files)
{
    platform::InfoDictionary info;
    try {
        // A FileError leaves the dictionary empty but keeps the root, so paths still work and both
        // versions read "unknown".
        info = platform::InfoDictionary::parse(
            files.readFile(root / "Contents" / std::string(platform::InfoDictionary::fileName)));
    } catch (const platform::FileError&) {
    }
    return AppBundle(root, std::move(info));
}

std::optional<fs::path> AppBundle::launchAgentsFolder() const
{
    if (!root_)
        return std::nullopt;
    return *root_ / "Contents" / "Library" / "LaunchAgents";
}

std::optional<fs::path> AppBundle::loginItemsFolder() const
{
    if (!root_)
        return std::nullopt;
    return *root_ / "Contents" / "Library" / "LoginItems";
}

std::optional<fs::path> AppBundle::launchCommand(const platform::FileManager& files) const
{
    if (!root_)
        return std::nullopt;
    const fs::path program = *root_ / "Contents" / "MacOS" / "Tervalin";
    // Two levels up from the root: /usr/lib/tervalin gives /usr, hence /usr/bin/tervalin.
    const fs::path command = root_->parent_path().parent_path() / "bin" / "tervalin";
    try {
        // Both sides are resolved, so a link to this program is accepted while a command of the
        // same name that leads elsewhere is not.
        if (files.fileExists(command) && files.realpath(command) == files.realpath(program))
            return command;
    } catch (const platform::FileError&) {
    }
    return program;
}

std::string AppBundle::version() const
{
    return info_.string(platform::InfoDictionaryKey::bundleVersion).value_or("unknown");
}

std::string AppBundle::shortVersion() const
{
    return info_.string(platform::InfoDictionaryKey::shortVersionString).value_or("unknown");
}

std::optional<fs::path> AppBundle::helperAppURL(std::string_view appName, const platform::FileManager& files) const
{
    const auto folder = loginItemsFolder();
    // An empty name would stand for the folder itself, and a slash could lead out of it.
    if (!folder || appName.empty() || appName.find('/') != std::string_view::npos)
        return std::nullopt;
    const fs::path candidate = *folder / appName;
    if (!files.fileExists(candidate))
        return std::nullopt;
    return candidate;
}

std::optional<fs::path> AppBundle::agentExecutableURL(std::string_view appName, const platform::FileManager& files) const
{
    const auto app = helperAppURL(appName, files);
    if (!app)
        return std::nullopt;
    // "TervalinInputAgent.app" loses its extension here and ends in
    // Contents/MacOS/TervalinInputAgent.
    return *app / "Contents" / "MacOS" / fs::path(appName).stem();
}

} // namespace tervalin::app
