// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReads.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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
// The look goes out in batches that the server serves alone, each written
// in one piece on a connection of the probe's own: the server is never
// held while this process could stand still. The keyboard and the pointer
// stand still while a batch's grabs come and go, so that no key typed then
// meets one of them: it waits, and meets the grabs it would have met just
// after the look, the input agent's own among them (see heldElsewhere).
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
    // The most chords one batch tries: a batch must fit xcb's output buffer
    // (16 KiB) with room to spare, or xcb writes out its first part by
    // itself and the rest after, with the server ours in between.
    static constexpr std::size_t batchChords = 256;

    // What tests make a look do, at moments a busy machine may choose too;
    // nothing by default.
    struct TestHooks {
        // Called on the looking thread each time a batch has gone out,
        // before anything more is written: a test holds the thread there.
        std::function<void()> betweenWrites;
        // A key (a virtual key code, as chords name theirs) that a keyboard
        // presses, once, in the middle of the first batch that tries a chord
        // of it with the modifiers held then: right after that chord's grab,
        // posted through XTest on the batch's own connection, as the server
        // may read a real keyboard's key between two requests of ours. The
        // log says when.
        std::optional<std::uint16_t> keyAmid;
    };

    // Looks on the display of that name, through a connection it opens at
    // its first look.
    X11KeyChordProbe(std::string displayName, std::shared_ptr<OpenboxReads> openbox,
                     std::shared_ptr<X11EventPump> rootEvents = nullptr, TestHooks hooks = {});
    ~X11KeyChordProbe() override;

    std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& chords) override;
    Subscription watchHolders(std::function<void()> changed) override;

private:
    // The probe's own connection, opened when there is none or it broke;
    // null when the display cannot be reached. Under mutex_.
    X11Connection* connection();

    const std::string displayName_;
    const std::shared_ptr<OpenboxReads> openbox_;
    const std::shared_ptr<X11EventPump> rootEvents_;
    std::mutex mutex_;
    // No other part of the process writes on it: a thread that waits for a
    // reply on a connection has xcb write out everything queued there, half
    // a batch too.
    std::shared_ptr<X11Connection> connection_; // under mutex_
    const TestHooks hooks_;
    bool keyTypedAmid_ = false; // under mutex_
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
};

} // namespace platform
