// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11KeyNames.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <string>

namespace platform {

namespace {

// Turns the text a window manager keeps for a shortcut into a virtual key code and modifier flags.
// Both parsers peel modifiers off the front of the text, look each up in the table for their own
// syntax, and hand the collected flags and the remaining key name to chordOf. The name then
// becomes an xkbcommon key symbol, which is looked up in a table built once from the US layout, so
// the result is a keyboard position and does not depend on the user's layout. A failure at any
// step gives no chord.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold for bytes
               // above 127; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The flags of a modifier's name; 0 for none of ours, nothing for a name we
// do not know.
struct ModifierName {
    std::string_view name;
    std::uint64_t flags;
};

// Names are compared whole, so each spelling needs its own entry. Spellings that share a flag give
// equal chords: "<Primary>w" and "<Ctrl>w" are the same.
constexpr std::array acceleratorModifiers{
    ModifierName{"Shift", InputEventFlags::shift},     ModifierName{"Control", InputEventFlags::control},
    ModifierName{"Ctrl", InputEventFlags::control},    ModifierName{"Ctl", InputEventFlags::control},
    ModifierName{"Primary", InputEventFlags::control}, ModifierName{"Alt", InputEventFlags::alternate},
    ModifierName{"Mod1", InputEventFlags::alternate},  ModifierName{"Meta", InputEventFlags::alternate},
    ModifierName{"Super", InputEventFlags::command},   ModifierName{"Mod4", InputEventFlags::command},
    ModifierName{"Hyper", 0},                          ModifierName{"Mod2", 0},
    ModifierName{"Mod3", 0},                           ModifierName{"Mod5", 0},
};

// openbox's letters: Meta and Hyper sit on Mod1 and Mod4 on the usual
// keymaps, as Alt and Super do.
constexpr std::array openboxModifiers{
    ModifierName{"S", InputEventFlags::shift},       ModifierName{"C", InputEventFlags::control},
    ModifierName{"A", InputEventFlags::alternate},   ModifierName{"M", InputEventFlags::alternate},
    ModifierName{"Mod1", InputEventFlags::alternate}, ModifierName{"W", InputEventFlags::command},
    ModifierName{"H", InputEventFlags::command},     ModifierName{"Mod4", InputEventFlags::command},
    ModifierName{"Mod2", 0},                         ModifierName{"Mod3", 0},
    ModifierName{"Mod5", 0},
};

template <std::size_t N>
std::optional<std::uint64_t> modifierFlags(const std::array<ModifierName, N>& names, std::string_view name)
{
    for (const ModifierName& modifier : names) {
        if (equalIgnoringCase(modifier.name, name))
            return modifier.flags;
    }
    return std::nullopt;
}

// foreignModifier is passed separately because a modifier of ours that is not taken adds 0 to the
// flags: without it, "<Hyper>a" would come out as a plain "a".
std::optional<BoundChord> chordOf(std::uint64_t flags, bool foreignModifier, std::string_view keyName)
{
    // The key name is empty when the text holds modifiers alone, as in "<Super>".
    if (foreignModifier || keyName.empty())
        return std::nullopt;
    const auto keyCode = virtualKeyForKeysymName(keyName);
    if (!keyCode)
        return std::nullopt;
    return BoundChord{*keyCode, flags};
}

// Key symbols to positions of the US layout, made once.
class UsLayout {
public:
    UsLayout()
    {
        // The flag keeps the XKB_DEFAULT_ environment variables out, so that the user's own layout
        // settings cannot alter the table.
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        // Without a context or a keymap the table stays empty, and each later lookup finds
        // nothing.
        if (context == nullptr)
            return;
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap != nullptr) {
            // Keycodes run upwards and emplace keeps an existing entry, so a symbol on two keys
            // belongs to the lower keycode. Keys without a virtual key code are skipped and claim
            // no symbol.
            for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= xkb_keymap_max_keycode(keymap);
                 ++keycode) {
                const char* position = xkb_keymap_key_get_name(keymap, keycode);
                const auto virtualKey = position != nullptr ? virtualKeyForKeyName(position) : std::nullopt;
                if (!virtualKey)
                    continue;
                // Every shift level of the first layout is entered, which is why "z" and "Z" lead
                // to the same position.
                for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, keycode, 0); ++level) {
                    const xkb_keysym_t* syms = nullptr;
                    const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level, &syms);
                    for (int index = 0; index < count; ++index)
                        positions_.emplace(syms[index], *virtualKey);
                }
            }
            xkb_keymap_unref(keymap);
        }
        xkb_context_unref(context);
    }

    std::optional<std::uint16_t> position(xkb_keysym_t keysym) const
    {
        const auto found = positions_.find(keysym);
        return found == positions_.end() ? std::nullopt : std::optional(found->second);
    }

private:
    // The first position that carries a symbol wins.
    std::map<xkb_keysym_t, std::uint16_t> positions_;
};

} // namespace

std::optional<std::uint16_t> virtualKeyForKeysymName(std::string_view name)
{
    // Built at the first call; C++ makes that initialisation happen once even when threads race,
    // and the table is only read afterwards.
    static const UsLayout layout;
    const std::string text(name);
    xkb_keysym_t keysym = xkb_keysym_from_name(text.c_str(), XKB_KEYSYM_NO_FLAGS);
    // The exact spelling goes first because case tells symbols apart ("a" and "A"); ignoring case
    // only rescues names such as "tab".
    if (keysym == XKB_KEY_NoSymbol)
        keysym = xkb_keysym_from_name(text.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    if (const auto found = layout.position(keysym))
        return found;
    return layout.position(xkb_keysym_to_lower(keysym));
}

// "<Shift><Super>Left" goes round the loop twice, gathering the shift and command flags, and
// leaves "Left" as the key name.
std::optional<BoundChord> parseAccelerator(std::string_view text)
{
    std::uint64_t flags = 0;
    bool foreign = false;
    while (!text.empty() && text.front() == '<') {
        const auto close = text.find('>');
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto modifier = modifierFlags(acceleratorModifiers, text.substr(1, close - 1));
        if (!modifier)
            return std::nullopt;
        flags |= *modifier;
        foreign |= *modifier == 0;
        text.remove_prefix(close + 1);
    }
    return chordOf(flags, foreign, text);
}

// A text without a space is kept whole, since find then gives npos; "C-a b" is cut to "C-a". In
// "C--" the first dash, at 1, ends the modifier "C"; the remaining "-" has nothing after its dash,
// so the loop stops and it is the key name.
std::optional<BoundChord> parseOpenboxKey(std::string_view text)
{
    // Only the first key of a chain is held by openbox.
    text = text.substr(0, text.find(' '));
    std::uint64_t flags = 0;
    bool foreign = false;
    // The last part is the key, which may itself be "-" ("C--").
    for (auto dash = text.find('-'); dash != std::string_view::npos && dash + 1 < text.size();
         dash = text.find('-')) {
        const auto modifier = modifierFlags(openboxModifiers, text.substr(0, dash));
        if (!modifier)
            return std::nullopt;
        flags |= *modifier;
        foreign |= *modifier == 0;
        text.remove_prefix(dash + 1);
    }
    return chordOf(flags, foreign, text);
}

} // namespace platform
