// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtKeyEvents.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/X11/X11Connect.h"
#include "Platform/X11/X11Error.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <utility>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace {

// Turns Qt key presses into key-down events and maps modifier keys to flag bits. keyDownEventFrom
// first turns away the keys isModifierKey lists, then takes one of two routes: with a keymap and a
// usable scan code, the keymap gives both key code and characters; otherwise the tables here,
// searched by Qt key, give them. loadApplicationKeymap supplies that keymap, or null, which leaves
// the tables as the only route.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// A key of the keypad, as Qt names it (its key with the keypad modifier).
std::optional<std::uint16_t> virtualKeyOfKeypadKey(int key)
{
    // Indexed by digit. The codes skip 90, which F20 has below, so keypad 8 is 91 and cannot be
    // reckoned as 82 + 8.
    static constexpr std::array<std::uint16_t, 10> digits{82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return digits[static_cast<std::size_t>(key - Qt::Key_0)];
    // Period and Comma share 65: the one decimal key types either, depending on the layout.
    static constexpr std::array<std::pair<int, std::uint16_t>, 8> others{{
        {Qt::Key_Period, 65}, {Qt::Key_Comma, 65},  {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},
        {Qt::Key_Slash, 75},  {Qt::Key_Enter, 76},  {Qt::Key_Minus, 78},    {Qt::Key_Equal, 81},
    }};
    for (const auto& [qtKey, virtualKey] : others) {
        if (qtKey == key)
            return virtualKey;
    }
    return std::nullopt;
}

// Qt's keys at their places on the ANSI layout, and the keys of a PC
// keyboard beyond it at the codes X11's keymap gives them (X11KeyNames).
std::optional<std::uint16_t> virtualKeyOfQtKey(int key, bool keypad)
{
    // A keypad key missing from the keypad table falls through to the general ones: Home with the
    // keypad modifier still gives 115.
    if (keypad) {
        if (const auto keypadKey = virtualKeyOfKeypadKey(key))
            return keypadKey;
    }
    // Indexed by letter, A first. A's code is 0, a real key, so callers must test whether the
    // optional holds a value, not whether the code is nonzero.
    static constexpr std::array<std::uint16_t, 26> letters{0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                                           45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
    // Not in counting order: 5 is 23 but 6 is 22.
    static constexpr std::array<std::uint16_t, 10> digits{29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    static constexpr std::array<std::uint16_t, 24> functionKeys{122, 120, 99,  118, 96,  97,  98,  100,
                                                                101, 109, 103, 111, 130, 135, 136, 106,
                                                                64,  79,  80,  90,  131, 132, 133, 134};
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return letters[static_cast<std::size_t>(key - Qt::Key_A)];
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return digits[static_cast<std::size_t>(key - Qt::Key_0)];
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return functionKeys[static_cast<std::size_t>(key - Qt::Key_F1)];
    // Qt reports Shift+Tab as Backtab, so both names lead to the one key, 48; Shift itself stays
    // in the event's flags.
    static constexpr std::array<std::pair<int, std::uint16_t>, 32> others{{
        {Qt::Key_Escape, 53},      {Qt::Key_Tab, 48},         {Qt::Key_Backtab, 48},     {Qt::Key_Return, 36},
        {Qt::Key_Enter, 76},       {Qt::Key_Space, 49},       {Qt::Key_Backspace, 51},   {Qt::Key_Delete, 117},
        {Qt::Key_Home, 115},       {Qt::Key_End, 119},        {Qt::Key_PageUp, 116},     {Qt::Key_PageDown, 121},
        {Qt::Key_Left, 123},       {Qt::Key_Right, 124},      {Qt::Key_Down, 125},       {Qt::Key_Up, 126},
        {Qt::Key_Minus, 27},       {Qt::Key_Equal, 24},       {Qt::Key_BracketLeft, 33}, {Qt::Key_BracketRight, 30},
        {Qt::Key_Backslash, 42},   {Qt::Key_Semicolon, 41},   {Qt::Key_Apostrophe, 39},  {Qt::Key_Comma, 43},
        {Qt::Key_Period, 47},      {Qt::Key_Slash, 44},       {Qt::Key_QuoteLeft, 50},   {Qt::Key_Insert, 114},
        {Qt::Key_Print, 105},      {Qt::Key_ScrollLock, 107}, {Qt::Key_Pause, 113},      {Qt::Key_Menu, 110},
    }};
    for (const auto& [qtKey, virtualKey] : others) {
        if (qtKey == key)
            return virtualKey;
    }
    return std::nullopt;
}

std::uint64_t flagsOf(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= InputEventFlags::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= InputEventFlags::control;
    if (modifiers & Qt::AltModifier)
        flags |= InputEventFlags::alternate;
    // The Super (Windows) key: the Command key's place.
    if (modifiers & Qt::MetaModifier)
        flags |= InputEventFlags::command;
    if (modifiers & Qt::KeypadModifier)
        flags |= InputEventFlags::numericPad;
    return flags;
}

// What the key types on its first level, whatever is held.
std::optional<std::string> firstLevelCharacters(const X11Keymap& keymap, xcb_keycode_t keycode)
{
    // Points into the keymap's own memory after the call, so it is not freed here.
    const xkb_keysym_t* syms = nullptr;
    // The two zeros are the first layout and its unshifted level, so Shift+A gives "a" whichever
    // layout is active.
    if (xkb_keymap_key_get_syms_by_level(keymap.xkbKeymap(), keycode, 0, 0, &syms) <= 0)
        return std::nullopt;
    std::array<char, 16> text{};
    // The result counts the closing zero byte: "a" gives 2. Zero (no character), -1 (buffer too
    // small) and 1 (empty text) all end here, so characters[0] below is a real byte.
    if (xkb_keysym_to_utf8(syms[0], text.data(), text.size()) <= 1)
        return std::nullopt;
    // The first byte is compared unsigned: "é" starts with 0xC3, which a signed char would hold as
    // a negative number, below 0x20.
    const std::string characters(text.data());
    // Control characters (Escape, Return) are no characters to show.
    if (static_cast<unsigned char>(characters[0]) < 0x20 || characters[0] == 0x7F)
        return std::nullopt;
    return characters;
}

std::optional<std::string> qtKeyCharacters(int key)
{
    // In this range Qt's key values equal the ASCII codes, so Key_A (0x41) becomes "A" and then
    // "a".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toLower().toStdString();
    return std::nullopt;
}

} // namespace

// Narrower than isModifierKey: AltGr, Hyper, Caps Lock and Num Lock have no flag here, yet give no
// key-down event either. None therefore does not mean an ordinary key.
std::optional<std::uint64_t> modifierFlagOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift: return InputEventFlags::shift;
    case Qt::Key_Control: return InputEventFlags::control;
    case Qt::Key_Alt: return InputEventFlags::alternate;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return InputEventFlags::command;
    default: return std::nullopt;
    }
}

std::optional<KeyDownEvent> keyDownEventFrom(const QKeyEvent& event, const X11Keymap* keymap)
{
    if (isModifierKey(event.key()))
        return std::nullopt;
    KeyDownEvent result;
    result.modifierFlags = flagsOf(event.modifiers());
    const quint32 scanCode = event.nativeScanCode();
    // Zero means Qt has no scan code. X keycodes fit in eight bits, and the upper bound keeps the
    // cast below from wrapping 256 to 0.
    if (keymap && scanCode > 0 && scanCode <= 255) {
        const auto keycode = static_cast<xcb_keycode_t>(scanCode);
        const auto virtualKey = keymap->virtualKey(keycode);
        // A key the keymap has no code for ends here; it is not looked up in the Qt tables.
        if (!virtualKey)
            return std::nullopt;
        result.keyCode = *virtualKey;
        // May be empty, as for Escape; the event is still returned, with its key code alone.
        result.charactersIgnoringModifiers = firstLevelCharacters(*keymap, keycode);
        return result;
    }
    // The keypad modifier tells equal Qt keys apart: 5 is 87 on the keypad and 23 on the main row.
    const auto virtualKey = virtualKeyOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    if (!virtualKey)
        return std::nullopt;
    result.keyCode = *virtualKey;
    result.charactersIgnoringModifiers = qtKeyCharacters(event.key());
    return result;
}

std::shared_ptr<const X11Keymap> loadApplicationKeymap()
{
    // Only on xcb are Qt's native scan codes X keycodes, which the keymap can look up.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    // A connection of its own for the one read: Qt's stays untouched.
    xcb_connection_t* connection = x11Connect(nullptr, nullptr);
    std::shared_ptr<const X11Keymap> keymap;
    if (xcb_connection_has_error(connection) == 0) {
        try {
            keymap = X11Keymap::load(connection);
        } catch (const X11Error&) {
            // A failed read leaves the keymap null rather than throwing to the caller, and the
            // connection is still closed below.
            keymap = nullptr;
        }
    }
    // Needed even after a failed connect, since xcb frees the connection object here. The keymap
    // is used long after this, so it must not need the connection.
    xcb_disconnect(connection);
    return keymap;
}

} // namespace platform
