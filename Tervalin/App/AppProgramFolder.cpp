// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/AppProgramFolder.h"

#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"
#include "VantrelIPC/VantrelCodeSigning.h"

namespace tervalin::app {

namespace fs = std::filesystem;

// Locates the folder the application runs from and derives paths in it: its data, its start
// command and its agents' programs. The folder is looked up once, in installed(), and without it
// the path methods return none.
AppProgramFolder AppProgramFolder::installed()
{
    return AppProgramFolder(vantrel::ipc::VantrelCodeSigning::installedProgramFolder());
}

std::optional<fs::path> AppProgramFolder::dataFolder() const
{
    if (!path_)
        return std::nullopt;
    return platform::ProgramFolder::dataFolder(*path_);
}

std::optional<fs::path> AppProgramFolder::launchCommand(const platform::FileManager& files) const
{
    if (!path_)
        return std::nullopt;
    const fs::path program = *path_ / platform::ProgramFolder::application;
    // From /usr/lib/tervalin, two levels up is /usr, which gives /usr/bin/tervalin. It is used
    // only if it resolves to this folder's own program.
    const fs::path command = path_->parent_path().parent_path() / "bin" / "tervalin";
    try {
        if (files.fileExists(command) && files.realpath(command) == files.realpath(program))
            return command;
    } catch (const platform::FileError&) {
    }
    return program;
}

std::optional<fs::path> AppProgramFolder::agentExecutableURL(std::string_view programName) const
{
    // "." and ".." contain no slash, so they are refused by name; they would mean the folder
    // itself or its parent. Existence is not checked here, only in helperAppURL.
    if (!path_ || programName.empty() || programName == "." || programName == ".."
        || programName.find('/') != std::string_view::npos)
        return std::nullopt;
    return *path_ / programName;
}

std::optional<fs::path> AppProgramFolder::helperAppURL(std::string_view programName,
                                                       const platform::FileManager& files) const
{
    auto program = agentExecutableURL(programName);
    if (!program || !files.fileExists(*program))
        return std::nullopt;
    return program;
}

} // namespace tervalin::app
