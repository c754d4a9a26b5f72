// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HotKeys/HotKeyDispatch.h"

#include "Platform/Input/KeyChordSet.h"

#include <algorithm>

namespace platform {

namespace {

// Keeps the live hot-key registrations in one list behind a mutex and routes presses to them.
// add() hands out a Registration and lists a bare pointer to it, press() looks a chord up and
// offers the press, and destroying the Registration takes it off the list. Chords are cut down to
// KeyChordSet::chordModifiers before they are stored or compared, so other flag bits in a press do
// not hide a match.
HotKeyDispatch::Chord normalized(HotKeyDispatch::Chord chord)
{
    chord.modifiers &= KeyChordSet::chordModifiers;
    return chord;
}

} // namespace

class HotKeyDispatch::Registration final : public HotKeyRegistration {
public:
    Registration(HotKeyIdentifier identifier, std::shared_ptr<Queue> queue, std::function<void()> onPressed,
                 std::weak_ptr<State> state, std::function<void()> release)
        : HotKeyRegistration(identifier, std::move(queue), std::move(onPressed)), state_(std::move(state)),
          release_(std::move(release))
    {
    }

    ~Registration() override
    {
        // A registration may outlive the dispatch; with the state gone there is no list to leave,
        // but release_ still runs.
        if (auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            std::erase_if(state->entries, [this](const Entry& entry) { return entry.registration == this; });
        }
        // Runs with the entry gone and the mutex free, because a release may ask holds(), which
        // takes the same mutex.
        release_();
    }

private:
    const std::weak_ptr<State> state_;
    const std::function<void()> release_;
};

std::unique_ptr<HotKeyRegistration> HotKeyDispatch::add(Chord chord, HotKeyIdentifier identifier,
                                                        std::shared_ptr<Queue> queue, std::function<void()> onPressed,
                                                        std::function<void()> release)
{
    auto registration =
        std::make_unique<Registration>(identifier, std::move(queue), std::move(onPressed), state_, std::move(release));
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(Entry{normalized(chord), registration.get()});
    return registration;
}

bool HotKeyDispatch::press(Chord chord) const
{
    chord = normalized(chord);
    std::lock_guard lock(state_->mutex);
    const auto& entries = state_->entries;
    auto newest = std::find_if(entries.rbegin(), entries.rend(), [&](const Entry& entry) { return entry.chord == chord; });
    if (newest == entries.rend())
        return false;
    const HotKeyIdentifier identifier = newest->registration->identifier();
    // Handling goes by identifier, not chord, from the oldest entry on. The mutex stays held, so a
    // Registration being destroyed on another thread waits in its destructor and its pointer stays
    // valid here.
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
        return entry.registration->handleHotKeyEvent(identifier) == HotKeyEventResult::handled;
    });
}

bool HotKeyDispatch::holds(Chord chord) const
{
    chord = normalized(chord);
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->entries.begin(), state_->entries.end(),
                       [&](const Entry& entry) { return entry.chord == chord; });
}

} // namespace platform
