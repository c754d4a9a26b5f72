// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "Platform/Input/KeyboardFreeze.h"
#include "Platform/X11/X11Connection.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <xcb/xcb.h>

namespace platform {

class X11EventPump;

// The keyboard as the display passes it on, on a connection of its own.
// Every key arrives twice as a raw event: at once from the keyboard that
// sent it, and from the master keyboard once the key has gone through it to
// the programs. While a synchronous grab freezes the master, the first
// copies keep coming and the second wait: a key whose second copy is late
// is a key held back. Keyboards that never pass a key through a master (a
// floating device) are not counted.
class X11KeyboardFreeze final : public KeyboardFreeze {
public:
    // Throws X11Error when the display cannot be reached or offers no
    // XInput 2.2.
    explicit X11KeyboardFreeze(const std::string& displayName = {});
    ~X11KeyboardFreeze() override;
    X11KeyboardFreeze(const X11KeyboardFreeze&) = delete;
    X11KeyboardFreeze& operator=(const X11KeyboardFreeze&) = delete;

    std::optional<Duration> frozenFor() override;
    // Finds the connections by the process the X resource extension names
    // for each and kills them, with the server held still from the question
    // to the kills, so that no connection found can go and have another
    // take its place. Each process is opened as a pidfd before it is checked
    // to be this user's and to run `program`, and is ended through it.
    int endClientsOf(const std::filesystem::path& program) override;

    // How long a process whose connections were ended gets to end on SIGTERM
    // before SIGKILL.
    static constexpr Duration endGrace = std::chrono::seconds(2);

private:
    using Clock = std::chrono::steady_clock;
    // The most keys kept waiting per keyboard: one that floats (no master)
    // never matches.
    static constexpr std::size_t mostWaiting = 256;

    void onEvent(const xcb_generic_event_t& event);

    std::shared_ptr<X11Connection> connection_;
    std::uint8_t xinputOpcode_ = 0;
    std::unique_ptr<X11EventPump> pump_;
    Subscription subscription_;
    std::mutex mutex_;
    // By the keyboard that sent them, the times of its keys whose master
    // copy has not come yet.
    std::map<std::uint16_t, std::deque<Clock::time_point>> waiting_;
    // The keyboards whose keys have come through a master.
    std::set<std::uint16_t> attached_;
};

} // namespace platform
