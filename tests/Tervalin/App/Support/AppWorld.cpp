// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppWorld.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace tervalin::app::testing {

namespace fs = std::filesystem;

// Gives the application's tests a world of real files in a temporary home, with simulated services
// around them. FaultyFiles looks at its switches first and throws the matching FileError, or
// passes the call on to the real file manager. The AppWorld constructor prepares the defaults, the
// configuration path and the agents' programs; backends() then bundles these with the simulated
// services, and makeModel() builds a settings model on the bundle. The files object is shared by
// all of them, so a switch set on it during a test reaches the model's store as well.
void FaultyFiles::writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    if (failWrites)
        throw platform::FileError::fromErrno(ENOSPC, "write", path);
    ++writes;
    LinuxFileManager::writeFileAtomically(path, bytes, mode);
}

std::string FaultyFiles::readFile(const fs::path& path) const
{
    // Only the exact path counts: listing a folder does not make the files in it unreadable.
    if (unreadable.contains(path))
        throw platform::FileError::fromErrno(EACCES, "open", path);
    return LinuxFileManager::readFile(path);
}

namespace {

bool isWithin(const fs::path& item, const fs::path& folder)
{
    // Works on the path's text alone, without the disk. From /a, /a/b is "b" and so inside; from
    // /a/b, /a is ".." and so outside. Equal paths give "." and count as inside.
    const fs::path relative = item.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// What a removal that meets a protected item leaves: the item and the
// folders holding it; everything else is gone.
void removeAllBut(const fs::path& folder, const fs::path& kept)
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path() == kept)
            continue;
        // With /h/a/b kept, a removal of /h goes into /h/a to spare b, and deletes /h/x whole.
        if (isWithin(kept, entry.path()))
            removeAllBut(entry.path(), kept);
        else
            fs::remove_all(entry.path(), ignored);
    }
}

} // namespace

void FaultyFiles::removeItem(const fs::path& path)
{
    for (const fs::path& kept : unremovable) {
        if (kept == path || isWithin(kept, path)) {
            // A protected item that is removed itself stays untouched. A folder holding one loses
            // the rest first, and then the error names the kept item, not the folder.
            if (kept != path)
                removeAllBut(path, kept);
            throw platform::FileError::fromErrno(EACCES, "remove", kept);
        }
    }
    LinuxFileManager::removeItem(path);
}

void FaultyFiles::copyItem(const fs::path& from, const fs::path& to)
{
    if (failCopies)
        throw platform::FileError::fromErrno(EROFS, "copy", from, to);
    LinuxFileManager::copyItem(from, to);
}

void RecordingNotify::post(std::string_view name)
{
    {
        // The lock is let go before the post is passed on, so a handler that runs during it can
        // call postCount without a deadlock.
        std::lock_guard lock(mutex_);
        posts_.emplace_back(name);
    }
    inner_.post(name);
}

int RecordingNotify::postCount(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(posts_.begin(), posts_.end(), name));
}

AppWorld::AppWorld()
{
    defaults = std::make_unique<platform::Defaults>("com.caldremon.tervalin", files);
    configURL = vantrel::core::AppGroupConfig::configURL(*files);
    // Has to be set before the two installs below, which write into it.
    programFolder = home.root() / "usr" / "libexec" / "tervalin";
    installAgentExecutable("TervalinInputAgent", "input agent build 1");
    installAgentExecutable("TervalinWindowAgent", "window agent build 1");
}

fs::path AppWorld::dataFolder() const { return home.root() / "usr" / "share" / "tervalin"; }

void AppWorld::installAgentExecutable(std::string_view programName, std::string_view content)
{
    write(programFolder / programName, std::string(content));
}

void AppWorld::replaceProgram(std::string_view programName, std::string_view content)
{
    const fs::path program = programFolder / programName;
    const fs::path fresh = program.string() + ".dpkg-new";
    write(fresh, std::string(content));
    // Within one folder the rename swaps the name in one step, so no reader finds the program
    // missing or half written. A process that still runs the old file keeps it.
    fs::rename(fresh, program);
}

fs::path AppWorld::stateFolder() const { return platform::ApplicationFolders::state(*files); }

AppBackends AppWorld::backends()
{
    AppBackends made{modelScheduler != nullptr ? *modelScheduler : scheduler,
                     files,
                     notify,
                     center,
                     *defaults,
                     agents.launch,
                     permissions,
                     agents.connections(),
                     runsFromProgramFolder ? AppProgramFolder(programFolder) : AppProgramFolder(),
                     configURL,
                     "Debian GNU/Linux 12 (bookworm), Linux 6.1.0",
                     "x86_64"};
    // These are addresses of the world's own members, so the world has to outlive whatever uses
    // the backends.
    made.settingsPanes = &settingsPanes;
    made.sounds = &sounds;
    made.keyboardFreeze = keyboardFreeze;
    return made;
}

std::unique_ptr<VantrelSettingsModel> AppWorld::makeModel(FeatureHooks hooks)
{
    auto store = std::make_shared<vantrel::core::FileConfigStore>(configURL, files);
    return std::make_unique<VantrelSettingsModel>(std::move(store), backends(), std::move(hooks));
}

void AppWorld::write(const fs::path& path, const std::string& bytes) const
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are handed
    // to the file before write returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string AppWorld::read(const fs::path& path) const
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    // A file that is missing or cannot be opened reads as an empty string, just like an empty
    // file.
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> AppWorld::logLines(std::string_view text) const
{
    std::vector<std::string> lines;
    for (const platform::LogRecord& record : logs.records()) {
        if (record.message.find(text) != std::string::npos)
            lines.push_back(record.message);
    }
    return lines;
}

std::vector<fs::path> AppWorld::corruptCopies() const
{
    std::vector<fs::path> copies;
    std::error_code ignored;
    // A folder that is not there gives an empty list instead of an exception. The copies come in
    // the directory's own order, which is not sorted.
    for (const auto& entry : fs::directory_iterator(folder(), ignored)) {
        if (entry.path().filename().string().starts_with("config.corrupt."))
            copies.push_back(entry.path());
    }
    return copies;
}

} // namespace tervalin::app::testing
