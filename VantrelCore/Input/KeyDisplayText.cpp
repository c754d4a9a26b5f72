// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyDisplayText.h"

#include <utility>

namespace vantrel::core {

namespace {

// Keys with a label of their own; every other code shows as its number.
constexpr std::pair<std::uint16_t, const char*> keyLabels[] = {
    {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"},
    {8, "C"}, {9, "V"}, {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"},
    {17, "T"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="},
    {25, "9"}, {26, "7"}, {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "O"}, {32, "U"},
    {33, "["}, {34, "I"}, {35, "P"}, {36, "Return"}, {37, "L"}, {38, "J"}, {39, "'"}, {40, "K"},
    {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"}, {46, "M"}, {47, "."}, {48, "Tab"},
    {49, "Space"}, {50, "`"}, {51, "Delete"}, {53, "Esc"}, {105, "PrtSc"}, {107, "F14"}, {113, "F15"}, {117, "Del"},
    {120, "F2"}, {54, "Super"}, {55, "Super"}, {115, "Home"}, {116, "PgUp"}, {119, "End"}, {121, "PgDn"},
    {123, "Left"}, {124, "Right"}, {125, "Down"}, {126, "Up"},
};

// The order in which modifiers are always shown, in the words of a PC
// keyboard: Option is the Alt key and Command the Super (Windows) key.
constexpr std::pair<KeyboardModifiers, const char*> modifierCaps[] = {
    {KeyboardModifiers::control(), "Ctrl"},
    {KeyboardModifiers::option(), "Alt"},
    {KeyboardModifiers::shift(), "Shift"},
    {KeyboardModifiers::command(), "Super"},
    {KeyboardModifiers::function(), "Fn"},
};

} // namespace

std::string displayKey(std::uint16_t keyCode)
{
    for (const auto& [code, label] : keyLabels) {
        if (code == keyCode)
            return label;
    }
    return std::to_string(keyCode);
}

std::vector<std::string> displayKeys(KeyboardModifiers modifiers)
{
    std::vector<std::string> caps;
    for (const auto& [member, cap] : modifierCaps) {
        if (modifiers.contains(member))
            caps.emplace_back(cap);
    }
    return caps;
}

std::vector<std::string> displayKeys(const KeyboardHotKey& hotKey)
{
    auto caps = displayKeys(hotKey.modifiers);
    caps.push_back(displayKey(hotKey.keyCode));
    return caps;
}

std::vector<std::string> triggerDisplayKeys(const LauncherConfig& launcher)
{
    if (launcher.triggerMode == LauncherTriggerMode::hotKey)
        return displayKeys(launcher.triggerHotKey);
    return displayKeys(launcher.triggerModifier);
}

} // namespace vantrel::core
