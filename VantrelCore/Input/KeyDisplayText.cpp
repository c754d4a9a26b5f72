// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyDisplayText.h"

#include <utility>

namespace vantrel::core {

namespace {

// The letter, digit and punctuation keys, by what the US layout prints on
// them; the key between left Shift and Z, which that layout lacks, by what
// most layouts that have it put first.
constexpr std::pair<std::uint16_t, const char*> characterKeys[] = {
    {0, "A"},    {1, "S"},    {2, "D"},    {3, "F"},    {4, "H"},    {5, "G"},    {6, "Z"},    {7, "X"},    {8, "C"},
    {9, "V"},    {10, "<"},   {11, "B"},   {12, "Q"},   {13, "W"},   {14, "E"},   {15, "R"},   {16, "Y"},   {17, "T"},
    {18, "1"},   {19, "2"},   {20, "3"},   {21, "4"},   {22, "6"},   {23, "5"},   {24, "="},   {25, "9"},   {26, "7"},
    {27, "-"},   {28, "8"},   {29, "0"},   {30, "]"},   {31, "O"},   {32, "U"},   {33, "["},   {34, "I"},   {35, "P"},
    {37, "L"},   {38, "J"},   {39, "'"},   {40, "K"},   {41, ";"},   {42, "\\"},  {43, ","},   {44, "/"},   {45, "N"},
    {46, "M"},   {47, "."},   {50, "`"},
};

// Every other key of a PC keyboard, by the name printed on it. Print
// Screen, Scroll Lock and Pause sit on the codes of the other keyboards'
// F13 to F15, so the F13 to F15 keys have codes of their own, as have F21
// to F24.
constexpr std::pair<std::uint16_t, const char*> namedKeys[] = {
    {36, "Return"},        {48, "Tab"},           {49, "Space"},         {51, "Backspace"},     {53, "Esc"},
    {122, "F1"},           {120, "F2"},           {99, "F3"},            {118, "F4"},           {96, "F5"},
    {97, "F6"},            {98, "F7"},            {100, "F8"},           {101, "F9"},           {109, "F10"},
    {103, "F11"},          {111, "F12"},          {130, "F13"},          {135, "F14"},          {136, "F15"},
    {106, "F16"},          {64, "F17"},           {79, "F18"},           {80, "F19"},           {90, "F20"},
    {131, "F21"},          {132, "F22"},          {133, "F23"},          {134, "F24"},          {105, "PrtSc"},
    {107, "Scroll Lock"},  {113, "Pause"},        {114, "Insert"},       {117, "Del"},          {115, "Home"},
    {119, "End"},          {116, "Page Up"},      {121, "Page Down"},    {123, "Left"},         {124, "Right"},
    {125, "Down"},         {126, "Up"},           {82, "Num 0"},         {83, "Num 1"},         {84, "Num 2"},
    {85, "Num 3"},         {86, "Num 4"},         {87, "Num 5"},         {88, "Num 6"},         {89, "Num 7"},
    {91, "Num 8"},         {92, "Num 9"},         {65, "Num ."},         {67, "Num *"},         {69, "Num +"},
    {75, "Num /"},         {78, "Num -"},         {81, "Num ="},         {76, "Num Enter"},     {71, "Num Lock"},
    {56, "Shift"},         {60, "Shift"},         {59, "Ctrl"},          {62, "Ctrl"},          {58, "Alt"},
    {61, "Alt"},           {55, "Super"},         {54, "Super"},         {57, "Caps Lock"},     {63, "Fn"},
    {110, "Menu"},
};

template <std::size_t N>
const char* lookUp(const std::pair<std::uint16_t, const char*> (&table)[N], std::uint16_t keyCode)
{
    for (const auto& [code, label] : table) {
        if (code == keyCode)
            return label;
    }
    return nullptr;
}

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

std::optional<std::string> namedKey(std::uint16_t keyCode)
{
    if (const char* name = lookUp(namedKeys, keyCode))
        return name;
    return std::nullopt;
}

std::optional<std::string> letteredKey(std::uint16_t keyCode)
{
    if (const char* character = lookUp(characterKeys, keyCode))
        return character;
    return std::nullopt;
}

std::string displayKey(std::uint16_t keyCode)
{
    if (auto name = namedKey(keyCode))
        return *std::move(name);
    if (auto character = letteredKey(keyCode))
        return *std::move(character);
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

std::string chordText(const std::vector<std::string>& caps)
{
    std::string text;
    for (const std::string& cap : caps)
        text += (text.empty() ? "" : "+") + cap;
    return text;
}

} // namespace vantrel::core
