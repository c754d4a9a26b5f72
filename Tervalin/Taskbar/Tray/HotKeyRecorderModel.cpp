// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/HotKeyRecorderModel.h"

#include <algorithm>
#include <array>

namespace tervalin::app {

namespace {

constexpr std::uint16_t escapeKey = 53;
constexpr std::uint16_t xKey = 7;
constexpr std::uint16_t cKey = 8;
constexpr std::uint16_t vKey = 9;
// F1 to F15: keys that make a shortcut without any modifier. Print Screen,
// Scroll Lock and Pause have the codes of the other keyboards' F13 to F15,
// so a PC keyboard's F13 to F15 keys are here by their own codes too.
constexpr std::array<std::uint16_t, 18> functionKeys{122, 120, 99,  118, 96,  97,  98,  100, 101,
                                                     109, 103, 111, 105, 107, 113, 130, 135, 136};

} // namespace

// The getter is read once, here. Afterwards this class changes the shown shortcut only in clear()
// and handleKeyDown(). Without a getter, none is shown at first.
HotKeyRecorderModel::HotKeyRecorderModel(Getter getter, Setter setter, Rejection reject,
                                         platform::KeyDownMonitors& monitors)
    : getter_(std::move(getter)), setter_(std::move(setter)), reject_(std::move(reject)), monitors_(monitors)
{
    State initial;
    initial.hotKey = getter_ ? getter_() : std::nullopt;
    state.set(std::move(initial));
}

// The monitor's callback holds a plain pointer to this object, so it must be cancelled before the
// object goes.
HotKeyRecorderModel::~HotKeyRecorderModel() { monitor_.cancel(); }

// The change is made on a copy, and state is set only when the copy differs.
void HotKeyRecorderModel::update(const std::function<void(State&)>& change)
{
    State next = state.get();
    change(next);
    if (next != state.get())
        state.set(std::move(next));
}

void HotKeyRecorderModel::toggleRecording()
{
    if (state.get().recording) {
        stopRecording();
        return;
    }
    // An old refusal is dropped as recording starts, so recordingText() begins with its prompt.
    update([](State& next) {
        next.recording = true;
        next.rejection.reset();
    });
    monitor_ = monitors_.addLocalMonitor([this](const platform::KeyDownEvent& event) { return handleKeyDown(event); });
}

void HotKeyRecorderModel::stopRecording()
{
    update([](State& next) {
        next.recording = false;
        next.rejection.reset();
    });
    // handleKeyDown() ends recording through here, so this cancel can run inside the monitor's own
    // callback.
    monitor_.cancel();
}

void HotKeyRecorderModel::clear()
{
    if (setter_)
        setter_(std::nullopt);
    // Only the shortcut is reset; a recording in progress goes on.
    update([](State& next) { next.hotKey.reset(); });
}

bool HotKeyRecorderModel::handleKeyDown(const platform::KeyDownEvent& event)
{
    // Escape is tested before the modifiers are looked at, so it ends recording with any of them
    // held and can never be recorded itself.
    if (event.keyCode == escapeKey) {
        stopRecording();
        return true;
    }
    // Flags outside recordedFlags are masked off, so they neither count as a modifier below nor
    // get stored with the shortcut.
    const std::uint64_t modifiers = event.modifierFlags & HotKeyCombo::recordedFlags;
    const bool functionKey = std::ranges::find(functionKeys, event.keyCode) != functionKeys.end();
    if (modifiers == 0 && !functionKey)
        return true;
    HotKeyCombo candidate{event.keyCode, modifiers,
                          HotKeyCombo::keyLabel(event.keyCode, event.charactersIgnoringModifiers)};
    // A refused candidate reaches neither the setter nor hotKey: the earlier shortcut stays and
    // the monitor keeps listening. Without a rule every candidate passes.
    if (auto message = reject_ ? reject_(candidate) : std::nullopt) {
        update([&](State& next) { next.rejection = std::move(message); });
        return true;
    }
    if (setter_)
        setter_(candidate);
    // The new shortcut is set before stopRecording() clears the recording flag and any earlier
    // refusal, so state passes through a step with both the new shortcut and recording on.
    update([&](State& next) { next.hotKey = candidate; });
    stopRecording();
    return true;
}

std::string HotKeyRecorderModel::buttonTitle(const State& state)
{
    if (state.recording)
        return "Cancel";
    return state.hotKey ? "Change" : "Set";
}

std::string HotKeyRecorderModel::recordingText(const State& state)
{
    return state.rejection.value_or("Press keys\u2026");
}

std::optional<std::string> clipboardShortcutRejection(const HotKeyCombo& candidate)
{
    const std::uint64_t modifiers = candidate.modifierFlags & HotKeyCombo::recordedFlags;
    const std::uint32_t key = candidate.keyCode;
    // The masked flags must equal Control exactly: Control+C is refused, while Control+Shift+C
    // passes.
    if (modifiers == HotKeyCombo::controlFlag && (key == xKey || key == cKey || key == vKey))
        return "That's a Windows edit shortcut (Ctrl+C/V/X). Try Super+V.";
    // V is absent here because both messages offer Super+V as the way out.
    if (modifiers == HotKeyCombo::commandFlag && (key == xKey || key == cKey))
        return "Super+C and Super+X copy and cut in Full swap. Try Super+V.";
    return std::nullopt;
}

} // namespace tervalin::app
