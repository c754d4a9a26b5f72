// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/AutostartEntries.h"

#include "Platform/Foundation/Files/FileWriteTarget.h"
#include "Platform/Launch/LaunchControl.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Keeps programs that start at login as desktop entry files in one folder, and builds and reads
// the text of those files. AutostartEntries does the file work through the shared FileManager and
// holds no cache, so each question reads the disk again. The free functions build entry text, with
// desktopEntryExecArgument quoting each part of the command, and autostartEntryEnabled decides
// from the text whether an entry is on. The login item functions join the two halves and turn
// FileError into LaunchError.
AutostartEntries::AutostartEntries(fs::path folder, std::shared_ptr<FileManager> files)
    : folder_(std::move(folder)), files_(std::move(files))
{
}

fs::path AutostartEntries::defaultFolder(const FileManager& files) { return files.configDirectory() / "autostart"; }

fs::path AutostartEntries::entryPath(std::string_view name) const
{
    // The suffix is appended to the string because replace_extension would cut a dotted name:
    // "com.example.agent" would become "com.example.desktop".
    return folder_ / (std::string(name) + ".desktop");
}

bool AutostartEntries::exists(std::string_view name) const { return files_->fileExists(entryPath(name)); }

bool AutostartEntries::isEnabled(std::string_view name) const
{
    // An entry that can't be read counts as not enabled, while exists() may still report it as
    // there.
    const auto text = read(name);
    return text && autostartEntryEnabled(*text);
}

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
    // A missing or unreadable entry reads as nullopt, which equals no text, so it goes on to be
    // written, even when the text is empty.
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
        // Only a missing file becomes false; other failures, such as a denied permission, reach
        // the caller.
        if (error.code() == std::errc::no_such_file_or_directory)
            return false;
        throw;
    }
}

// Escapes in two passes, one for the Exec quoting and one for the string value. The argument a$b
// becomes "a\$b" and then "a\\$b"; a single backslash ends up as four, and 50% becomes "50%%".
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
    // This pass has to come second, since it must also double the backslashes the first pass
    // added.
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
    // Entries are read line by line, so a line break in the path would cut the Exec value short
    // and turn the rest into a line of its own.
    if (text.find_first_of("\r\n") != std::string::npos)
        throw LaunchError("The program path cannot be started at login: " + text);
    return text;
}

std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Stripping the carriage return lets entries with CRLF line ends read the same as those with
    // plain newlines.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A desktop entry's Boolean as GLib reads it ("true", "1"); none for
// another word.
std::optional<bool> booleanValue(std::string_view value)
{
    if (equalIgnoringCase(value, "true") || value == "1")
        return true;
    if (equalIgnoringCase(value, "false") || value == "0")
        return false;
    return std::nullopt;
}

// X-GNOME-Autostart-enabled, X-MATE-Autostart-enabled, ...
bool isDesktopAutostartKey(std::string_view key)
{
    constexpr std::string_view suffix = "-autostart-enabled";
    // The key must be longer than 20 characters, 2 for "X-" and 18 for the suffix, so that at
    // least one is left for the desktop's name. "X--Autostart-enabled" has exactly 20 and is
    // refused.
    if (key.size() <= 2 + suffix.size() || !equalIgnoringCase(key.substr(0, 2), "X-"))
        return false;
    return equalIgnoringCase(key.substr(key.size() - suffix.size()), suffix);
}

} // namespace

// Goes through the lines until one turns the entry off; if none does, the entry is on, which also
// holds for empty text.
bool autostartEntryEnabled(std::string_view text)
{
    bool inEntryGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = withoutBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Keys count only inside this group, so a Hidden=true under another heading, such as
            // an action's, has no effect.
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inEntryGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = withoutBlanks(line.substr(0, equals));
        const auto value = booleanValue(withoutBlanks(line.substr(equals + 1)));
        // A value that is no Boolean is passed over, so "Hidden=maybe" doesn't turn the entry off.
        if (!value)
            continue;
        // The two keys work in opposite directions: Hidden turns the entry off when true, the
        // desktop keys when false. Hidden must match in case; the desktop keys need not.
        if ((key == "Hidden" && *value) || (isDesktopAutostartKey(key) && !*value))
            return false;
    }
    return true;
}

std::string loginItemEntryText(std::string_view identifier, std::string_view name, const fs::path& program,
                               const std::vector<std::string>& arguments)
{
    std::string command = desktopEntryExecArgument(checkedProgram(program));
    for (const std::string& argument : arguments) {
        if (argument.find_first_of("\r\n") != std::string::npos)
            throw LaunchError("The argument cannot be started at login: " + argument);
        // Each argument is quoted by itself, so one containing spaces stays a single argument and
        // an empty one is kept as "".
        command += " " + desktopEntryExecArgument(argument);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name="
        + std::string(name)
        + "\n"
          "Exec="
        + command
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
                       const fs::path& program, const std::vector<std::string>& arguments)
{
    try {
        // The text is built before anything is written, so a refused path or argument leaves an
        // existing entry untouched. That LaunchError passes the handler below, which catches only
        // FileError.
        entries.write(identifier, loginItemEntryText(identifier, name, program, arguments));
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
}

void unregisterLoginItem(AutostartEntries& entries, std::string_view identifier)
{
    try {
        if (!entries.remove(identifier))
            throw LaunchError("The autostart entry " + std::string(identifier) + " is not there.");
    } catch (const FileError& error) {
        throw LaunchError(error.what());
    }
}

std::string autostartEntryText(const LaunchAgentDescription& agent)
{
    // The check runs on the raw path, before quoting, because desktopEntryExecArgument copies line
    // breaks through unchanged.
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
