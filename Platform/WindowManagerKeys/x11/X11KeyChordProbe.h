// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReads.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace platform {

class X11Connection;

// Asks the X server which chords another client has grabbed on the root
// window, as window managers and hot-key programs do: a core grab of the
// same chord is refused while another client holds one. Each chord is
// grabbed for the length of one round trip and let go at once; grabs of the
// input extension (our own input agent's) never collide with it. A grab
// while openbox reads its file would take the chord from openbox, so the
// probe first waits until openbox is quiet, and tells nothing when it is not
// within `quietLimit`. Safe to use from any thread.
class X11KeyChordProbe final : public KeyChordProbe {
public:
    // Short of the time the application gives the input agent's health
    // record, which tells the chords found.
    static constexpr Duration quietLimit = std::chrono::milliseconds(750);

    X11KeyChordProbe(std::shared_ptr<X11Connection> connection, std::shared_ptr<OpenboxReads> openbox);

    std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& chords) override;

private:
    const std::shared_ptr<X11Connection> connection_;
    const std::shared_ptr<OpenboxReads> openbox_;
    std::mutex mutex_;
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
};

} // namespace platform
