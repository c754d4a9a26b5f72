// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// A key the input agent pressed on the user's behalf and still owes the
// server a release of: a modifier it pressed again on XTest's keyboard
// while the user held the real one, or one it pressed again on the user's
// own keyboard after the user had let go of it.
struct X11OwedKey {
    xcb_input_device_id_t device = 0;
    xcb_keycode_t keycode = 0;

    bool operator==(const X11OwedKey&) const = default;
};

// The keys a run of the input agent owes, kept in a small file of the
// runtime folder for the display, where whoever comes after a run that
// ended in any way (its next start, or the application) finds them. Each
// change is one write at the start of the file, made before the keys it
// names go out, so that a run killed at any moment leaves a whole record
// naming at least what it left down. Whoever lets go of the keys a record
// names empties it (the next start by writing its own), once.
class X11OwedKeysRecord {
public:
    // "<runtime folder>/input-keys-<display key>". None when the display
    // has no usable name or the runtime folder cannot be made private.
    static std::optional<std::filesystem::path> pathFor(const std::string& displayName);
    // What the record names; nothing for a missing, unreadable or partial
    // file.
    static std::vector<X11OwedKey> read(const std::filesystem::path& path);
    // Empties a record whose keys were let go of by whoever read it, so that
    // nobody lets go of them again (the user may hold such a key by then).
    // A missing record stays missing.
    static void clear(const std::filesystem::path& path);

    // Opens (or makes, private to the user) the record at `path` without
    // changing it. A record that cannot be opened stays closed: writes then
    // do nothing, and isOpen() says so.
    explicit X11OwedKeysRecord(const std::filesystem::path& path);
    bool isOpen() const { return file_.isOpen(); }
    void write(const std::vector<X11OwedKey>& keys);

private:
    UniqueFd file_;
};

} // namespace platform
