// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyNames.h"

#include "Platform/Input/InputEventFlags.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Translates between XKB key position names and virtual key codes through one constant table, and
// turns fn arrows into keys of their own. Both lookups scan the table from the front, so one pair
// serves both directions and the first match wins. Nothing here changes at run time, so any thread
// may call in. The array size must equal the number of pairs: a larger one would still compile and
// pad the end with pairs of code 0, which is AC01's code.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 118> table{{
    {"TLDE", 50},   {"AE01", 18},   {"AE02", 19},   {"AE03", 20},   {"AE04", 21},   {"AE05", 23},   {"AE06", 22},
    {"AE07", 26},   {"AE08", 28},   {"AE09", 25},   {"AE10", 29},   {"AE11", 27},   {"AE12", 24},   {"BKSP", 51},
    {"TAB", 48},    {"AD01", 12},   {"AD02", 13},   {"AD03", 14},   {"AD04", 15},   {"AD05", 17},   {"AD06", 16},
    {"AD07", 32},   {"AD08", 34},   {"AD09", 31},   {"AD10", 35},   {"AD11", 33},   {"AD12", 30},   {"BKSL", 42},
    {"CAPS", 57},   {"AC01", 0},    {"AC02", 1},    {"AC03", 2},    {"AC04", 3},    {"AC05", 5},    {"AC06", 4},
    {"AC07", 38},   {"AC08", 40},   {"AC09", 37},   {"AC10", 41},   {"AC11", 39},   {"RTRN", 36},   {"LFSH", 56},
    {"LSGT", 10},   {"AB01", 6},    {"AB02", 7},    {"AB03", 8},    {"AB04", 9},    {"AB05", 11},   {"AB06", 45},
    {"AB07", 46},   {"AB08", 43},   {"AB09", 47},   {"AB10", 44},   {"RTSH", 60},   {"LCTL", 59},   {"LWIN", 55},
    {"LALT", 58},   {"SPCE", 49},   {"RALT", 61},   {"RWIN", 54},   {"COMP", 110},  {"RCTL", 62},   {"ESC", 53},
    {"FK01", 122},  {"FK02", 120},  {"FK03", 99},   {"FK04", 118},  {"FK05", 96},   {"FK06", 97},   {"FK07", 98},
    {"FK08", 100},  {"FK09", 101},  {"FK10", 109},  {"FK11", 103},  {"FK12", 111},  {"PRSC", 105},  {"SCLK", 107},
    {"PAUS", 113},  {"FK13", 130},  {"FK14", 135},  {"FK15", 136},  {"FK16", 106},  {"FK17", 64},   {"FK18", 79},
    {"FK19", 80},   {"FK20", 90},   {"FK21", 131},  {"FK22", 132},  {"FK23", 133},  {"FK24", 134},  {"INS", 114},
    {"HOME", 115},  {"PGUP", 116},  {"DELE", 117},  {"END", 119},   {"PGDN", 121},  {"LEFT", 123},  {"RGHT", 124},
    {"DOWN", 125},  {"UP", 126},    {"KP0", 82},    {"KP1", 83},    {"KP2", 84},    {"KP3", 85},    {"KP4", 86},
    {"KP5", 87},    {"KP6", 88},    {"KP7", 89},    {"KP8", 91},    {"KP9", 92},    {"KPDL", 65},   {"KPMU", 67},
    {"KPAD", 69},   {"NMLK", 71},   {"KPDV", 75},   {"KPEN", 76},   {"KPSU", 78},   {"KPEQ", 81},
}};

} // namespace

std::optional<std::uint16_t> virtualKeyForKeyName(std::string_view name)
{
    // The comparison is exact, case included: "AC01" gives 0, "ac01" gives nothing.
    for (const auto& [keyName, keyCode] : table) {
        if (keyName == name)
            return keyCode;
    }
    // 0 is a real code, so an unknown name has to be an empty optional, not a zero.
    return std::nullopt;
}

// The view returned points at a string literal, so it stays valid for the whole run.
std::optional<std::string_view> keyNameForVirtualKey(std::uint16_t keyCode)
{
    for (const auto& [keyName, code] : table) {
        if (code == keyCode)
            return keyName;
    }
    // The codes have gaps: 52, for one, is in no pair.
    return std::nullopt;
}

std::uint16_t keyWithoutFn(std::uint16_t keyCode, std::uint64_t flags)
{
    // Without the flag an arrow stays an arrow: 126 comes back as 126, with it as 116.
    if ((flags & InputEventFlags::secondaryFn) == 0)
        return keyCode;
    switch (keyCode) {
    case 126: return 116; // Up: Page Up
    case 125: return 121; // Down: Page Down
    case 123: return 115; // Left: Home
    case 124: return 119; // Right: End
    default: return keyCode;
    }
}

} // namespace platform
