// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/AutostartEntries.h"

#include "Platform/Foundation/Files/FileWriteTarget.h"
#include "Platform/Launch/LaunchControl.h"

#include <cerrno>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

AutostartEntries::AutostartEntries(fs::path folder, std::shared_ptr<FileManager> files)
    : folder_(std::move(folder)), files_(std::move(files))
{
}

fs::path AutostartEntries::defaultFolder(const FileManager& files) { return files.configDirectory() / "autostart"; }

fs::path AutostartEntries::entryPath(std::string_view name) const
{
    return folder_ / (std::string(name) + ".desktop");
}

bool AutostartEntries::exists(std::string_view name) const { return files_->fileExists(entryPath(name)); }

std::optional<std::string> AutostartEntries::read(std::string_view name) const
{
    try {
        return files_->readFile(entryPath(name));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void AutostartEntries::write(std::string_view name, std::string_view text)
{
    if (read(name) == text)
        return;
    const FileWriteTarget target = writeTargetOf(*files_, entryPath(name), 0644);
    files_->writeFileAtomically(target.path, text, target.mode);
}

bool AutostartEntries::remove(std::string_view name)
{
    try {
        files_->removeItem(entryPath(name));
        return true;
    } catch (const FileError& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return false;
        throw;
    }
}

std::string desktopEntryExecArgument(std::string_view argument)
{
    // Inside the quotes the desktop-entry format reserves " ` $ and \, each escaped
    // with a backslash; a field code starts with %, so a literal one is
    // doubled. The value of a string key then escapes every backslash again.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

namespace {

std::string checkedProgram(const std::filesystem::path& program)
{
    std::string text = program.string();
    if (text.find_first_of("\r\n") != std::string::npos)
        throw LaunchError("The program path cannot be started at login: " + text);
    return text;
}

} // namespace

std::string loginItemEntryText(std::string_view identifier, std::string_view name, const fs::path& program)
{
    const std::string path = checkedProgram(program);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name="
        + std::string(name)
        + "\n"
          "Exec="
        + desktopEntryExecArgument(path)
        + "\n"
          "Icon="
        + std::string(identifier)
        + "\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n"
          "X-Tervalin-Label="
        + std::string(identifier) + "\n";
}

void registerLoginItem(AutostartEntries& entries, std::string_view identifier, std::string_view name,
                       const fs::path& program)
{
    try {
        entries.write(identifier, loginItemEntryText(identifier, name, program));
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
}

void unregisterLoginItem(AutostartEntries& entries, std::string_view identifier)
{
    try {
        if (!entries.remove(identifier))
            throw LaunchError("The login item " + std::string(identifier) + " is not registered.");
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
}

std::string autostartEntryText(const LaunchAgentDescription& agent)
{
    const std::string program = checkedProgram(agent.program);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name="
        + agent.programName()
        + "\n"
          "Exec="
        + desktopEntryExecArgument(program)
        + "\n"
          "NoDisplay=true\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n"
          "X-Tervalin-Label="
        + agent.label + "\n";
}

} // namespace platform
