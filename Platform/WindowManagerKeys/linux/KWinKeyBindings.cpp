// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/KWinKeyBindings.h"

#include "Platform/Foundation/Files/FileWriteTarget.h"

#include <gio/gio.h>

#include <sstream>
#include <vector>

namespace platform {

namespace {

// Frees the Meta key pressed alone by editing one entry of KWin's settings file, the only binding
// handled here. settingsBinding reads the entry through value and offers an empty one in its
// place; setValue rewrites the file's text with withEntry, under KDE's lock, and then has
// reconfigure tell the running KWin over D-Bus. The text functions take and return the content of
// a whole file, so they touch no disk. mutex_ is taken by value, setValue and reconfigure
// themselves, so none of them may be called with it held.
constexpr std::string_view modifierOnlyGroup = "ModifierOnlyShortcuts";
constexpr std::string_view metaKey = "Meta";
constexpr std::uint16_t leftSuper = 55;
constexpr std::uint16_t rightSuper = 54;
// Bounds how long setValue can wait for a KWin that doesn't answer.
constexpr int callTimeoutMilliseconds = 2000;

// "a" and "a\n" give the same single line, so the last line break is lost here; withEntry looks at
// the original text to restore it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool isGroupLine(const std::string& line) { return line.starts_with("["); }

// The entry's key when the line is "key=value" (spaces around the key
// allowed, as KDE's files allow them).
std::optional<std::string> keyOf(const std::string& line)
{
    // The first '=' ends the key, so a value may contain others. A line without one has no key and
    // never matches.
    const auto equals = line.find('=');
    if (equals == std::string::npos || isGroupLine(line))
        return std::nullopt;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

SystemSettingError unreadable(const std::string& why)
{
    return {SystemSettingError::Kind::notAvailable, "KDE's window manager settings cannot be read: " + why + "."};
}

} // namespace

KWinKeyBindings::KWinKeyBindings(Options options) : options_(std::move(options)), bus_(options_.busAddress) {}

// Returns the first match, with everything after its first '=' unchanged. "Meta=" gives an empty
// string, while a missing line gives none; callers rely on the difference.
std::optional<std::string> KWinKeyBindings::entry(const std::string& text, std::string_view group, std::string_view key)
{
    bool inGroup = false;
    for (const std::string& line : linesOf(text)) {
        if (isGroupLine(line)) {
            inGroup = line == "[" + std::string(group) + "]";
            continue;
        }
        if (inGroup && keyOf(line) == key)
            return line.substr(line.find('=') + 1);
    }
    return std::nullopt;
}

// Replaces the entry where it stands, adds it if it is missing, or removes it when `value` is
// none. Other lines keep their order. For "[A]\nx=1\n" and a value "v" for Meta, the result is the
// old text, an empty line, the group's header and "Meta=v".
std::string KWinKeyBindings::withEntry(const std::string& text, std::string_view group, std::string_view key,
                                       const std::optional<std::string>& value)
{
    const std::string header = "[" + std::string(group) + "]";
    const std::string wanted = std::string(key) + "=" + value.value_or("");
    std::vector<std::string> lines = linesOf(text);
    bool inGroup = false;
    bool groupSeen = false;
    bool done = false;
    std::vector<std::string> result;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (isGroupLine(line)) {
            // The wanted group ends here without having had the entry, so it goes in before the
            // next group's header; after it, it would belong to that group.
            if (inGroup && !done && value) {
                result.push_back(wanted);
                done = true;
            }
            inGroup = line == header;
            groupSeen |= inGroup;
            result.push_back(line);
            continue;
        }
        if (inGroup && keyOf(line) == key) {
            // Only the first occurrence is replaced; further ones are dropped, so the entry ends
            // up in the group once.
            if (value && !done)
                result.push_back(wanted);
            done = true;
            continue;
        }
        result.push_back(line);
    }
    if (!done && value) {
        // If the group was seen and the entry is still not written, the group is the last one in
        // the file, and appending the line puts it inside.
        if (!groupSeen) {
            // Sets the new group off with an empty line, unless the text is empty or already ends
            // with one.
            if (!result.empty() && !result.back().empty())
                result.emplace_back();
            result.push_back(header);
        }
        result.push_back(wanted);
    }
    std::string out;
    for (const std::string& line : result)
        out += line + "\n";
    // A file without a last line break keeps it that way.
    if (!text.empty() && text.back() != '\n' && !out.empty())
        out.pop_back();
    return out;
}

// Needs options_.files; settingsBinding tests it before coming here.
std::filesystem::path KWinKeyBindings::configFile() const { return options_.files->configDirectory() / "kwinrc"; }

SystemSettingResult<std::vector<WindowManagerKeySetting>> KWinKeyBindings::settingsBinding(const KeyChordSet& chords)
{
    std::vector<WindowManagerKeySetting> found;
    // The entry concerns only the Super keys without modifiers, so for other chords the file isn't
    // even read.
    if (!chords.contains(leftSuper, 0) && !chords.contains(rightSuper, 0))
        return found;
    if (!options_.files)
        return unreadable("no file access was given");
    const std::string place = std::string(scheme) + ":" + configFile().string() + "#" + std::string(modifierOnlyGroup) + "/"
        + std::string(metaKey);
    const auto current = value(place);
    if (!current)
        return current.error();
    // Set already to nothing: KWin leaves the key alone.
    if (current.value() && current.value()->empty())
        return found;
    // One entry stands for both Super keys: when both are asked about, one setting is reported
    // with both chords.
    KeyChordSet bound;
    for (const std::uint16_t super : {leftSuper, rightSuper}) {
        if (chords.contains(super, 0))
            bound.add(super, 0);
    }
    // The replacement is an empty string, not none: none would remove the entry and bring KWin's
    // default back.
    found.push_back({place, current.value(), std::string(), bound});
    return found;
}

// Takes the path from between the scheme's colon and the first '#'. The rest of the place is not
// looked at, as value and setValue use the fixed group and key.
SystemSettingResult<std::filesystem::path> KWinKeyBindings::fileAt(const std::string& place) const
{
    const auto hash = place.find('#');
    if (!place.starts_with(std::string(scheme) + ":") || hash == std::string::npos)
        return unreadable("it has no setting " + place);
    if (!options_.files)
        return unreadable("no file access was given");
    return std::filesystem::path(place.substr(scheme.size() + 1, hash - scheme.size() - 1));
}

SystemSettingResult<std::optional<std::string>> KWinKeyBindings::value(const std::string& place)
{
    std::lock_guard lock(mutex_);
    const auto file = fileAt(place);
    if (!file)
        return file.error();
    try {
        // A missing file is no failure: nothing is set, so KWin's defaults apply.
        if (!options_.files->fileExists(file.value()))
            return std::optional<std::string>();
        return entry(options_.files->readFile(file.value()), modifierOnlyGroup, metaKey);
    } catch (const std::exception& failure) {
        return unreadable(failure.what());
    }
}

SystemSettingOutcome KWinKeyBindings::setValue(const std::string& place, const std::optional<std::string>& value)
{
    {
        // The scope ends the lock before reconfigure, which takes mutex_ again.
        std::lock_guard lock(mutex_);
        const auto file = fileAt(place);
        if (!file)
            return file.error();
        try {
            // As KDE's own programs write it: under KDE's lock of the file
            // a link names, read again under it.
            const FileWriteTarget target = writeTargetOf(*options_.files, file.value(), 0600);
            // Taken before the file is read and held until it is written, so a change another KDE
            // program makes under the same lock isn't overwritten with older text.
            const KdeConfigLock kdeLock(target.path, options_.pause, options_.lockTiming);
            // A missing file counts as empty text, so the write creates it with just this group
            // and entry.
            const std::string text =
                options_.files->fileExists(target.path) ? options_.files->readFile(target.path) : std::string();
            options_.files->writeFileAtomically(target.path, withEntry(text, modifierOnlyGroup, metaKey, value),
                                                target.mode);
        } catch (const std::exception& failure) {
            // Returns without reconfigure, since there is no new value for KWin to read.
            return SystemSettingError{SystemSettingError::Kind::refused,
                                      "KDE's Meta key setting cannot be changed: " + std::string(failure.what()) + "."};
        }
        logger_.info("set " + place);
    }
    // The value is stored by now, so the outcome is success even if KWin can't be told;
    // reconfigure only logs that.
    reconfigure();
    return SystemSettingDone{};
}

void KWinKeyBindings::reconfigure()
{
    std::lock_guard lock(mutex_);
    if (auto failure = bus_.connect()) {
        logger_.info("KWin was not told to read its settings again: " + *failure);
        return;
    }
    GError* error = nullptr;
    // NO_AUTO_START keeps the call from launching KWin on a session where it isn't running; the
    // call then fails and is logged.
    GVariant* reply = g_dbus_connection_call_sync(bus_.get(), "org.kde.KWin", "/KWin", "org.kde.KWin", "reconfigure",
                                                  nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  callTimeoutMilliseconds, nullptr, &error);
    if (reply == nullptr)
        logger_.info("KWin was not told to read its settings again: " + takeErrorMessage(error));
    else
        g_variant_unref(reply);
}

} // namespace platform
