// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11OwedKeys.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/X11/X11DisplayKey.h"

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps a text record of device and keycode pairs, one to a line between a header and an end line.
// An object holds the file open and rewrites it from the start, while reading and clearing go by
// path and need no object. A record that is missing, cut short or malformed reads as empty, not as
// a partial list.
constexpr std::string_view header = "tervalin owed keys 1";
// Whatever a longer earlier write left after it is not part of the record.
constexpr std::string_view end = "end";

void writeRecord(int file, const std::vector<X11OwedKey>& keys)
{
    std::string text(header);
    text += '\n';
    for (const auto& key : keys)
        text += std::to_string(key.device) + ' ' + std::to_string(key.keycode) + '\n';
    text += end;
    text += '\n';
    // One write: a process killed around it leaves the old record or the
    // new one, and the size follows only once the record is whole.
    if (::pwrite(file, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)::ftruncate(file, static_cast<off_t>(text.size()));
}

} // namespace

std::optional<std::filesystem::path> X11OwedKeysRecord::pathFor(const std::string& displayName)
{
    const auto key = x11DisplayKey(displayName);
    if (!key)
        return std::nullopt;
    try {
        return userRuntimeDirectory() / ("input-keys-" + *key);
    } catch (const RuntimeDirectoryError&) {
        return std::nullopt;
    }
}

std::vector<X11OwedKey> X11OwedKeysRecord::read(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line) || line != header)
        return {};
    std::vector<X11OwedKey> keys;
    while (std::getline(file, line)) {
        if (line == end)
            return keys;
        std::istringstream fields(line);
        unsigned device = 0;
        unsigned keycode = 0;
        // Checked before the casts, which would otherwise wrap: device 65537 would become 1.
        if (!(fields >> device >> keycode) || device > 0xFFFF || keycode < 8 || keycode > 255)
            return {};
        keys.push_back({static_cast<xcb_input_device_id_t>(device), static_cast<xcb_keycode_t>(keycode)});
    }
    // The end line never came, so the keys read so far are dropped.
    return {};
}

// A failed open does not throw; write() then does nothing.
X11OwedKeysRecord::X11OwedKeysRecord(const std::filesystem::path& path)
    : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR))
{
}

void X11OwedKeysRecord::clear(const std::filesystem::path& path)
{
    // Without O_CREAT a missing record stays missing. An existing one is emptied in place, so a
    // descriptor already open on it still refers to the same file.
    const UniqueFd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.isOpen())
        writeRecord(file.get(), {});
}

void X11OwedKeysRecord::write(const std::vector<X11OwedKey>& keys)
{
    if (file_.isOpen())
        writeRecord(file_.get(), keys);
}

} // namespace platform
