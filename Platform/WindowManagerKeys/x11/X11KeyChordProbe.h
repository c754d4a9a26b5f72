// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReads.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class X11Connection;
class X11EventPump;

// Asks the X server which chords another client has grabbed on the root
// window, as window managers and hot-key programs do: a core grab of the
// same chord is refused while another client holds one. Each chord is
// grabbed for the length of one round trip and let go at once; grabs of the
// input extension (our own input agent's) never collide with it. A grab
// while openbox reads its file would take the chord from openbox, so the
// probe first waits until openbox is quiet, and tells nothing when it is not
// within `quietLimit`. Safe to use from any thread.
//
// With `rootEvents`, the pump of a connection that may hear the root
// window's property changes, it tells its watcher of each reading openbox
// begins (openbox sets _OB_THEME once it has parsed its file, before it
// grabs the file's chords) and of each window manager that takes the display
// (_NET_SUPPORTING_WM_CHECK); without it, it tells nothing.
class X11KeyChordProbe final : public KeyChordProbe {
public:
    // How long a look waits for openbox to end a reading: it runs off any
    // thread that answers anyone, and openbox rereads a large file on a busy
    // machine in a few tenths of a second.
    static constexpr Duration quietLimit = std::chrono::milliseconds(750);

    // For tests alone, `standStill`: the first look runs it once its
    // requests are out, before it reads their answers, as a thread
    // descheduled there on a busy machine stops, and says so in the log.
    X11KeyChordProbe(std::shared_ptr<X11Connection> connection, std::shared_ptr<OpenboxReads> openbox,
                     std::shared_ptr<X11EventPump> rootEvents = nullptr, std::function<void()> standStill = {});

    std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& chords) override;
    Subscription watchHolders(std::function<void()> changed) override;

private:
    const std::shared_ptr<X11Connection> connection_;
    const std::shared_ptr<OpenboxReads> openbox_;
    const std::shared_ptr<X11EventPump> rootEvents_;
    std::mutex mutex_;
    std::function<void()> standStill_; // under mutex_
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
};

} // namespace platform
