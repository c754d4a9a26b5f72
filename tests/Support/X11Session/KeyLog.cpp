// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyLog.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <xkbcommon/xkbcommon.h>

namespace tervalin::testing {

// Reads a key recorder's log, a text file with one event a line, and draws from it what the client
// received, which keys it still holds down and a text for failure messages. A file that cannot be
// opened reads as empty.
std::vector<KeyRecord> readKeyLog(const std::filesystem::path& log)
{
    std::vector<KeyRecord> records;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        char kind[16] = {};
        unsigned keycode = 0;
        unsigned keysym = 0;
        unsigned state = 0;
        // "press 38 61 4" gives keycode 38, keysym 0x61 and state 0x4. A line such as "ready"
        // fills fewer than four fields and is passed over; %15s leaves room for the ending zero in
        // `kind`.
        if (std::sscanf(line.c_str(), "%15s %u %x %x", kind, &keycode, &keysym, &state) != 4)
            continue;
        const std::string word(kind);
        if (word != "press" && word != "release")
            continue;
        records.push_back(KeyRecord{word == "press", static_cast<std::uint8_t>(keycode), keysym,
                                    static_cast<std::uint16_t>(state)});
    }
    return records;
}

bool keyLogHasLine(const std::filesystem::path& log, const std::string& wanted)
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line == wanted)
            return true;
    }
    return false;
}

std::vector<std::uint8_t> keysLeftDown(const std::vector<KeyRecord>& records)
{
    std::map<std::uint8_t, bool> down;
    // The later event of a keycode overwrites the earlier one; the map gives the result in
    // ascending order.
    for (const auto& record : records)
        down[record.keycode] = record.press;
    std::vector<std::uint8_t> left;
    for (const auto& [keycode, isDown] : down) {
        if (isDown)
            left.push_back(keycode);
    }
    return left;
}

std::string describe(const std::vector<KeyRecord>& records)
{
    std::ostringstream out;
    for (const auto& record : records) {
        char name[64] = {};
        xkb_keysym_get_name(record.keysym, name, sizeof name);
        out << (record.press ? "press " : "release ") << name << " (state 0x" << std::hex << record.state
            << std::dec << ")\n";
    }
    return out.str();
}

} // namespace tervalin::testing
