// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tervalin::testing {

// One key event as the key-recording client received it: press or release,
// the X keycode, the keysym of the key's first level, and the modifier state
// the event carried (the state before the event, as X reports it).
struct KeyRecord {
    bool press = false;
    std::uint8_t keycode = 0;
    std::uint32_t keysym = 0;
    std::uint16_t state = 0;

    bool operator==(const KeyRecord&) const = default;
};

// The key events of a recorder's log, in the order received. A log that
// does not exist yet has none.
std::vector<KeyRecord> readKeyLog(const std::filesystem::path& log);
// Whether the recorder logged this line ("ready", "focus-in").
bool keyLogHasLine(const std::filesystem::path& log, const std::string& line);
// Keycodes whose last event in `records` was a press: keys the client still
// believes to be down.
std::vector<std::uint8_t> keysLeftDown(const std::vector<KeyRecord>& records);
// "press Control_L", "release c": for failure messages.
std::string describe(const std::vector<KeyRecord>& records);

} // namespace tervalin::testing
