// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

// What an input agent's stream is given beyond its display.
struct X11InputOptions {
    // The stream of the display's input agent, the one program that holds
    // the keyboard back: it owns the display's selection and marks its
    // holds on the display (X11InputAgentMarks.h), for the application's
    // watch of the keyboard. Other programs only post.
    bool inputAgent = false;
    // Where the keys it owes the server are recorded, for whoever comes
    // after it (X11OwedKeysRecord::pathFor); none: they are not.
    std::optional<std::filesystem::path> owedKeysRecord;
    // For tests alone: after a hold takes the keyboard, the thread that
    // took it stops this long, as a thread wedged mid-hold does.
    struct HoldStall {
        enum class Mode {
            // Once it has let go of the stream's lock.
            afterTheLock,
            // Holding the stream's lock.
            holdingTheLock,
            // Holding the lock, and the watchdog stands still too: the whole
            // stream stands as in a stopped process.
            wholeStream,
            // The same once the server is let go of: a process stopped in a
            // hold after its moment alone with the server, the keyboard's
            // keys still taken.
            wholeStreamServerLetGo,
            // Holding the lock, once the hold's fence is back and what its
            // postings need has been read from the server, just before they
            // go out: a thread descheduled, or slow in its round trips, at
            // the end of a hold.
            beforeThePostings,
        };
        HoldStall() = default;
        HoldStall(Duration length, Mode mode, std::function<void()> until = {})
            : length(length), mode(mode), until(std::move(until))
        {
        }

        Duration length = Duration::zero();
        Mode mode = Mode::holdingTheLock;
        // In the first two modes and the last, when given: the thread
        // stands until this returns instead, so that a test has it stand
        // exactly while the test does what it does meanwhile, however slow
        // the machine.
        std::function<void()> until;
    };
    HoldStall holdStall;
    // For tests alone: a key (an X keycode) that the keyboard a late
    // rewrite goes out on lets go of, once, right after the stream has read
    // that keyboard's keys for it: posted through XTest on the stream's own
    // connection as the user's, as the server may read a real keyboard's
    // key between two requests of ours. The log says when.
    std::optional<std::uint8_t> letGoAmidALateRead = std::nullopt;
};

} // namespace platform
