// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HotKeys/sim/SimHotKeys.h"

#include "Platform/Input/KeyChordSet.h"

#include <algorithm>

namespace platform {

// Simulates hot keys without a window system: a chord on the taken_ list is refused, and any other
// goes to a HotKeyDispatch, which also answers press() and holds(). mutex_ guards taken_ alone, as
// the dispatch has a lock of its own.
std::unique_ptr<HotKeyRegistration> SimHotKeys::registerHotKey(std::uint16_t keyCode, std::uint64_t modifierFlags,
                                                               HotKeyIdentifier identifier,
                                                               std::shared_ptr<Queue> queue,
                                                               std::function<void()> onPressed)
{
    const HotKeyDispatch::Chord chord{keyCode, modifierFlags & KeyChordSet::chordModifiers};
    {
        std::lock_guard lock(mutex_);
        if (std::find(taken_.begin(), taken_.end(), chord) != taken_.end())
            return nullptr;
    }
    // No system grab was made, so there is nothing to give back on release.
    return dispatch_.add(chord, identifier, std::move(queue), std::move(onPressed), [] {});
}

bool SimHotKeys::press(std::uint16_t keyCode, std::uint64_t flags) { return dispatch_.press({keyCode, flags}); }

void SimHotKeys::takeByAnotherProgram(std::uint16_t keyCode, std::uint64_t modifierFlags)
{
    std::lock_guard lock(mutex_);
    // Masked as in registerHotKey(), so that the two compare equal there. Registrations made
    // earlier keep their chord.
    taken_.push_back({keyCode, modifierFlags & KeyChordSet::chordModifiers});
}

bool SimHotKeys::holds(std::uint16_t keyCode, std::uint64_t modifierFlags) const
{
    return dispatch_.holds({keyCode, modifierFlags});
}

} // namespace platform
