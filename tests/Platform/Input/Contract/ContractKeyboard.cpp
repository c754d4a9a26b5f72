// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Input/Contract/ContractKeyboard.h"

#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Input/x11/X11ModifierFlags.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform::contract {

namespace {

using tervalin::testing::eventually;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;

constexpr auto arrivalLimit = X11Session::startLimit;
// Far longer than any callback takes on a busy machine: the backends' own
// limits (half a second on X11) would let a chord through whenever the
// tap's thread waited that long for a processor.
constexpr Duration patientTap = std::chrono::seconds(30);

// The flag a modifier key holds down; 0 for the others.
std::uint64_t modifierFlag(std::uint16_t key)
{
    switch (key) {
    case Key::command: return InputEventFlags::command;
    case Key::shift: return InputEventFlags::shift;
    case Key::capsLock: return InputEventFlags::alphaShift;
    case Key::option: return InputEventFlags::alternate;
    case Key::control: return InputEventFlags::control;
    default: return 0;
    }
}

// The keys of a US keyboard that the contract types.
const std::map<std::uint16_t, std::uint32_t> keysyms{
    {Key::a, XKB_KEY_a},          {Key::sentinel, XKB_KEY_z},      {Key::x, XKB_KEY_x},
    {Key::c, XKB_KEY_c},          {Key::v, XKB_KEY_v},             {Key::command, XKB_KEY_Super_L},
    {Key::shift, XKB_KEY_Shift_L}, {Key::capsLock, XKB_KEY_Caps_Lock}, {Key::option, XKB_KEY_Alt_L},
    {Key::control, XKB_KEY_Control_L},
};

// The simulated session: the stream's deliveries are what the applications
// receive.
class SimContractKeyboard final : public ContractKeyboard {
public:
    explicit SimContractKeyboard(std::optional<Duration> tapTimeout)
        : input_(std::make_shared<SimProcessTrust>(true, true),
                 tapTimeout.value_or(patientTap))
    {
    }

    InputSystem& input() override { return input_; }

    // As a keyboard reports keys: a modifier changes the flags (Caps Lock
    // locks on one press and unlocks on the next); other keys carry them.
    void type(const std::vector<Stroke>& strokes) override
    {
        std::vector<InputEvent> events;
        for (const auto& stroke : strokes) {
            const auto flag = modifierFlag(stroke.key);
            if (flag == 0) {
                events.push_back(InputEvent::keyboard(stroke.key, stroke.press, flags_));
                continue;
            }
            if (stroke.key == Key::capsLock) {
                if (stroke.press)
                    flags_ ^= flag;
            } else {
                flags_ = stroke.press ? flags_ | flag : flags_ & ~flag;
            }
            InputEvent event(InputEventType::flagsChanged);
            event.setIntegerValueField(InputEventField::keyboardEventKeycode, stroke.key);
            event.setFlags(flags_);
            events.push_back(event);
        }
        input_.send(events);
    }

    // The stream carries out a verdict before it takes the next event.
    void settle() override {}

    std::optional<std::vector<ReceivedKey>> received() override
    {
        type(tap(Key::sentinel));
        if (!input_.waitUntilIdle(arrivalLimit))
            return std::nullopt;
        std::vector<ReceivedKey> keys;
        for (const auto& event : input_.delivered()) {
            if (event.type() != InputEventType::keyDown && event.type() != InputEventType::keyUp)
                continue;
            const auto key = static_cast<std::uint16_t>(event.integerValueField(InputEventField::keyboardEventKeycode));
            keys.push_back({event.type() == InputEventType::keyDown, key, event.flags() & KeyChordSet::chordModifiers});
        }
        if (keys.size() < 2 || keys.back() != ReceivedKey{false, Key::sentinel, 0})
            return std::nullopt;
        std::erase_if(keys, [](const ReceivedKey& key) { return key.key == Key::sentinel; });
        return keys;
    }

    std::string logs() const override { return {}; }

private:
    SimInputSystem input_;
    std::uint64_t flags_ = 0;
};

// An X session with our key recorder in front; the user types through
// XTest.
class X11ContractKeyboard final : public ContractKeyboard {
public:
    explicit X11ContractKeyboard(std::optional<Duration> tapTimeout) : log_(session_.directory() / "keys.log")
    {
        session_.startKeyRecorder("Recorder", "Recorder", log_);
        if (!session_.waitForActiveClass("Recorder") ||
            !eventually([&] { return tervalin::testing::keyLogHasLine(log_, "focus-in"); }))
            throw std::runtime_error("the key recorder did not come to the front\n" + session_.logs());
        input_ = std::make_unique<X11InputSystem>(session_.display(), std::make_shared<SimProcessTrust>(true, true),
                                                  tapTimeout.value_or(patientTap));
    }

    InputSystem& input() override { return *input_; }

    void type(const std::vector<Stroke>& strokes) override
    {
        for (const auto& stroke : strokes) {
            const auto keysym = keysyms.at(stroke.key);
            stroke.press ? session_.input().press(keysym) : session_.input().release(keysym);
        }
    }

    // Requests on one connection are carried out in order, but the X server
    // may take ours before those the input system sent earlier on its own:
    // a round trip there (asking where the pointer is) waits for them.
    void settle() override { input_->location(); }

    std::optional<std::vector<ReceivedKey>> received() override
    {
        auto sentinels = [&] {
            const auto records = readKeyLog(log_);
            return std::count_if(records.begin(), records.end(), [](const tervalin::testing::KeyRecord& record) {
                return !record.press && record.keysym == XKB_KEY_z;
            });
        };
        const auto before = sentinels();
        type(tap(Key::sentinel));
        if (!eventually([&] { return sentinels() > before; }, arrivalLimit))
            return std::nullopt;
        std::vector<ReceivedKey> keys;
        for (const auto& record : readKeyLog(log_)) {
            const auto found = std::find_if(keysyms.begin(), keysyms.end(),
                                            [&](const auto& entry) { return entry.second == record.keysym; });
            const std::uint16_t key = found == keysyms.end() ? 0xFFFF : found->first;
            if (key == Key::sentinel || isModifier(key))
                continue;
            keys.push_back({record.press, key, flagsForX11Modifiers(record.state) & KeyChordSet::chordModifiers});
        }
        return keys;
    }

    std::string logs() const override
    {
        return tervalin::testing::describe(readKeyLog(log_)) + session_.logs();
    }

private:
    X11Session session_;
    std::filesystem::path log_;
    std::unique_ptr<X11InputSystem> input_;
};

} // namespace

bool isModifier(std::uint16_t key) { return modifierFlag(key) != 0; }

std::vector<Stroke> chord(const std::vector<std::uint16_t>& modifiers, std::uint16_t key)
{
    std::vector<Stroke> strokes;
    for (const auto modifier : modifiers)
        strokes.push_back({true, modifier});
    strokes.push_back({true, key});
    strokes.push_back({false, key});
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        strokes.push_back({false, *modifier});
    return strokes;
}

std::vector<Stroke> tap(std::uint16_t key) { return {{true, key}, {false, key}}; }

SeenKey seenKey(const InputEvent& event)
{
    return {event.type(), static_cast<std::uint16_t>(event.integerValueField(InputEventField::keyboardEventKeycode)),
            event.flags() & KeyChordSet::chordModifiers};
}

void PrintTo(const ReceivedKey& key, std::ostream* out)
{
    *out << (key.press ? "down " : "up ") << key.key << " flags 0x" << std::hex << key.modifiers << std::dec;
}

void PrintTo(const SeenKey& key, std::ostream* out)
{
    *out << "type " << static_cast<std::uint32_t>(key.type) << " key " << key.key << " flags 0x" << std::hex
         << key.modifiers << std::dec;
}

std::unique_ptr<ContractKeyboard> ContractKeyboard::make(Backend backend, std::optional<Duration> tapTimeout)
{
    if (backend == Backend::sim)
        return std::make_unique<SimContractKeyboard>(tapTimeout);
    return std::make_unique<X11ContractKeyboard>(tapTimeout);
}

} // namespace platform::contract
