// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HotKeys/HotKeyDispatch.h"
#include "Platform/HotKeys/HotKeys.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

// Hot keys of a simulated desktop: a script presses keys and marks chords as
// taken by another program, which the system then refuses to register.
class SimHotKeys final : public HotKeys {
public:
    std::unique_ptr<HotKeyRegistration> registerHotKey(std::uint16_t keyCode, std::uint64_t modifierFlags,
                                                       HotKeyIdentifier identifier, std::shared_ptr<Queue> queue,
                                                       std::function<void()> onPressed) override;

    // --- The script.
    // A key pressed with these flags; whether a hot key took it (else it
    // went to the application in front).
    bool press(std::uint16_t keyCode, std::uint64_t flags);
    void takeByAnotherProgram(std::uint16_t keyCode, std::uint64_t modifierFlags);
    // Whether a registration of this program holds the chord now.
    bool holds(std::uint16_t keyCode, std::uint64_t modifierFlags) const;

private:
    HotKeyDispatch dispatch_;
    mutable std::mutex mutex_;
    std::vector<HotKeyDispatch::Chord> taken_;
};

} // namespace platform
