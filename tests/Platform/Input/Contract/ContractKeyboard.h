// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Platform/ContractBackend.h"

#include "Platform/Input/InputSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace platform::contract {

// The virtual key codes the contract types.
struct Key {
    Key() = delete;
    static constexpr std::uint16_t a = 0;
    // The key the contract ends every check with; no case types it.
    static constexpr std::uint16_t sentinel = 6; // Z
    static constexpr std::uint16_t x = 7;
    static constexpr std::uint16_t c = 8;
    static constexpr std::uint16_t v = 9;
    static constexpr std::uint16_t command = 55;
    static constexpr std::uint16_t shift = 56;
    static constexpr std::uint16_t capsLock = 57;
    static constexpr std::uint16_t option = 58;
    static constexpr std::uint16_t control = 59;
};

bool isModifier(std::uint16_t key);

// One key press or release of the user's keyboard.
struct Stroke {
    bool press = false;
    std::uint16_t key = 0;
};

// The modifiers down in order, the key down and up, the modifiers up in
// reverse.
std::vector<Stroke> chord(const std::vector<std::uint16_t>& modifiers, std::uint16_t key);
// A key down and up.
std::vector<Stroke> tap(std::uint16_t key);

// A key event of a key that is not a modifier, as the application in front
// received it: with the chord modifiers (KeyChordSet::chordModifiers) held.
struct ReceivedKey {
    bool press = false;
    std::uint16_t key = 0;
    std::uint64_t modifiers = 0;

    bool operator==(const ReceivedKey&) const = default;
};

// An event as a tap's callback saw it: its type, key code and chord
// modifiers.
struct SeenKey {
    InputEventType type = InputEventType::null;
    std::uint16_t key = 0;
    std::uint64_t modifiers = 0;

    bool operator==(const SeenKey&) const = default;
};
SeenKey seenKey(const InputEvent& event);

void PrintTo(const ReceivedKey& key, std::ostream* out);
void PrintTo(const SeenKey& key, std::ostream* out);

// The user's keyboard and the application in front on one backend: the
// simulated session's stream, or an X session's keyboard driven through
// XTest with our key-recording client in front.
class ContractKeyboard {
public:
    // `tapTimeout`: how long a tap may take over a held key; nothing for a
    // limit no callback comes near.
    static std::unique_ptr<ContractKeyboard> make(Backend backend, std::optional<Duration> tapTimeout);
    virtual ~ContractKeyboard() = default;

    virtual InputSystem& input() = 0;
    virtual void type(const std::vector<Stroke>& strokes) = 0;
    // Returns once the display has carried out what the input system asked
    // of it so far (a verdict's replay, its rewrite's keys), so that keys
    // typed afterwards come after them.
    virtual void settle() = 0;
    // What the application has received so far, once the sentinel key the
    // user types after everything else has arrived; without the sentinel.
    // Nothing when it never arrives.
    virtual std::optional<std::vector<ReceivedKey>> received() = 0;
    virtual std::string logs() const = 0;
};

} // namespace platform::contract
